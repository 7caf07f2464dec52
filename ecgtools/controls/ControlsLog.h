#pragma once

#include <QLoggingCategory>

// Log of the standard controls and the display settings editor.
Q_DECLARE_LOGGING_CATEGORY(lcControls)
