#include "app/records/RecordsLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcRecords, "corvana.records")

} // namespace corvana
