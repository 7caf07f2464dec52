#include "ecgtools/controls/ControlsLog.h"

Q_LOGGING_CATEGORY(lcControls, "corvana.ecgtools.controls")
