#pragma once

#include <QLoggingCategory>

namespace corvana {

// The protocol editor's log lines.
Q_DECLARE_LOGGING_CATEGORY(lcProtocolEditor)

} // namespace corvana
