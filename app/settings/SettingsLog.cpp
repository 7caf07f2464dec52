#include "app/settings/SettingsLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcSettings, "corvana.settings")

} // namespace corvana
