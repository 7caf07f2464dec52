#include "ecgtools/util/UtilLog.h"

Q_LOGGING_CATEGORY(lcEcgUtil, "corvana.ecgtools.util")
