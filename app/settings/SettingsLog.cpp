#include "app/settings/SettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "corvana.settings")
