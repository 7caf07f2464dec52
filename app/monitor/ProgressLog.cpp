/*
 * Defines the logging category that the progress curves write to.
 */
#include "app/monitor/ProgressLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcProgress, "corvana.monitor.progress")

} // namespace corvana
