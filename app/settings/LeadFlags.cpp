#include "app/settings/LeadFlags.h"

#include "app/settings/SettingsLog.h"

namespace corvana {

LeadFlags leadFlagsFromSetting(const QVariant& stored, const LeadFlags& whenAbsent, const char* key)
{
    if (!stored.isValid())
        return whenAbsent;
    if (stored.typeId() != QMetaType::QVariantList) {
        qCWarning(lcSettings) << key << "is no array of lead flags; using the defaults.";
        return whenAbsent;
    }
    const QVariantList list = stored.toList();
    if (list.size() != qsizetype(kLeadFlagCount))
        qCWarning(lcSettings) << key << "holds" << list.size() << "lead flags instead of" << kLeadFlagCount
                              << "; missing leads take their defaults.";
    LeadFlags flags = whenAbsent;
    for (std::size_t i = 0; i < kLeadFlagCount && qsizetype(i) < list.size(); ++i)
        flags[i] = list[qsizetype(i)].toBool();
    return flags;
}

QVariantList leadFlagsToSetting(const LeadFlags& flags)
{
    QVariantList list;
    for (const bool flag : flags)
        list.append(flag);
    return list;
}

} // namespace corvana
