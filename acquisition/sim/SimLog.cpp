#include "acquisition/sim/SimLog.h"

Q_LOGGING_CATEGORY(lcSim, "corvana.acquisition.sim")
