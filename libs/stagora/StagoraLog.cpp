#include "libs/stagora/StagoraLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcStagora, "corvana.stagora")

} // namespace corvana
