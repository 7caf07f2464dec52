/*
 * Defines the logging category whose messages are filtered under "corvana.stview".
 */
#include "app/stview/STViewLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcSTView, "corvana.stview")

} // namespace corvana
