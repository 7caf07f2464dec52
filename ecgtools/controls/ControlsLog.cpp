#include "ecgtools/controls/ControlsLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcControls, "corvana.ecgtools.controls")

} // namespace corvana
