#pragma once

#include <QLoggingCategory>

namespace corvana {

// Log of the settings store, its sections and the global style object.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

} // namespace corvana
