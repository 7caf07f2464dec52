#pragma once

#include <QLoggingCategory>

namespace corvana {

// Log of the standard controls and the display settings editor.
Q_DECLARE_LOGGING_CATEGORY(lcControls)

} // namespace corvana
