#include "app/resting/RestingLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcResting, "corvana.resting")

} // namespace corvana
