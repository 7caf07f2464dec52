#pragma once

#include <QLoggingCategory>

namespace corvana {

// Log of the resting-ECG confirm screen and its views.
Q_DECLARE_LOGGING_CATEGORY(lcResting)

} // namespace corvana
