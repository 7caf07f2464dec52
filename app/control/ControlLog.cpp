#include "app/control/ControlLog.h"

Q_LOGGING_CATEGORY(lcControl, "corvana.control")
