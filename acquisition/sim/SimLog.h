#pragma once

#include <QLoggingCategory>

namespace corvana {

// Log of the simulated ECG and blood-pressure sources.
Q_DECLARE_LOGGING_CATEGORY(lcSim)

} // namespace corvana
