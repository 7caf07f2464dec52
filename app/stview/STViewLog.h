#pragma once

#include <QLoggingCategory>

namespace corvana {

// Log of the ST template views and trend strips.
Q_DECLARE_LOGGING_CATEGORY(lcSTView)

} // namespace corvana
