#include "app/control/ControlLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcControl, "corvana.control")

} // namespace corvana
