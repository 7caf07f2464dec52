#pragma once

#include <QLoggingCategory>

namespace corvana {

// Log of the live test control: ECG intake, buffers, the ST library object, the main log's own trouble.
Q_DECLARE_LOGGING_CATEGORY(lcControl)

} // namespace corvana
