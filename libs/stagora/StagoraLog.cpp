#include "libs/stagora/StagoraLog.h"

Q_LOGGING_CATEGORY(lcStagora, "corvana.stagora")
