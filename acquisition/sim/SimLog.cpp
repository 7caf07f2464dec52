#include "acquisition/sim/SimLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcSim, "corvana.acquisition.sim")

} // namespace corvana
