#pragma once

#include <QLoggingCategory>

namespace corvana {

// Log of the application shell: launch, menu bar, main screen, start row and its dialogs.
Q_DECLARE_LOGGING_CATEGORY(lcShell)

} // namespace corvana
