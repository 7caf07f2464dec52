#include "app/settings/NumberSetting.h"

#include "app/settings/SettingsStore.h"

#include <cmath>

namespace corvana {

double NumberSetting::fromVariant(const QVariant& value) const
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number <= 0)
        return fallback;
    if (number < min)
        return belowMin;
    if (number > max)
        return aboveMax;
    return number;
}

double NumberSetting::read(const SettingsStore& store) const
{
    return fromVariant(store.value(name()));
}

QString NumberSetting::wholeText(double value)
{
    return QString::number(std::lround(value));
}

} // namespace corvana
