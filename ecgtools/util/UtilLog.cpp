#include "ecgtools/util/UtilLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcEcgUtil, "corvana.ecgtools.util")

} // namespace corvana
