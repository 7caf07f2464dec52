/*
 * Picks the layout that follows the one shown, and fills in defaults for settings not stored yet.
 */
#include "app/control/ECGLayoutCycle.h"

#include "app/settings/SettingsStore.h"

namespace corvana {

ECGLayoutCycle::Step ECGLayoutCycle::next(int style)
{
    const QString threeByFour = QStringLiteral("realtime_3x4_longlead");
    switch (style) {
    case 1:
    case 4:
    case 5:
        return {3, threeByFour};
    case 2:
        return {1, std::nullopt};
    case 3:
        return {2, QStringLiteral("realtime_6x2_longlead")};
    // An unknown style such as 0 goes to 5, and 5 goes to 3, so the next press is back in the
    // cycle.
    default:
        return {5, std::nullopt};
    }
}

int ECGLayoutCycle::storedStyle(const SettingsStore& settings)
{
    const int style = settings.value(QStringLiteral("realtime_laststyle")).toInt();
    // toInt() gives 0 for a missing or non-numeric value.
    return style == 0 ? 3 : style;
}

QString ECGLayoutCycle::longLead(const QString& setting)
{
    return setting.isEmpty() ? QStringLiteral("II") : setting;
}

} // namespace corvana
