#include "platform/store/StoreLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcStore, "corvana.store")

} // namespace corvana
