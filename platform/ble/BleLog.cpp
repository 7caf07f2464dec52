#include "platform/ble/BleLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcBle, "corvana.ble")

} // namespace corvana
