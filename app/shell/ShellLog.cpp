/*
 * Defines the logging category the shell's messages go to.
 */
#include "app/shell/ShellLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcShell, "corvana.shell")

} // namespace corvana
