#include "platform/ble/BleLog.h"

Q_LOGGING_CATEGORY(lcBle, "corvana.ble")
