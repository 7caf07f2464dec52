#pragma once

#include <QLoggingCategory>

namespace corvana {

// Log of the toolkit's utility class and stored ECG formats.
Q_DECLARE_LOGGING_CATEGORY(lcEcgUtil)

} // namespace corvana
