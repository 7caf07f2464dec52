#include "app/settings/LeadNumber.h"

#include "app/settings/SettingsLog.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

int64_t leadNumberFromSetting(const QVariant& stored, const char* key)
{
    if (!stored.isValid())
        return 0;
    bool ok = false;
    const qlonglong lead = stored.toLongLong(&ok);
    if (ok && lead >= 0 && lead < kLeadCount)
        return lead;
    qCWarning(lcSettings) << key << "holds" << stored << ", which is no lead number; lead I is used.";
    return 0;
}

NSItemObjects leadItems()
{
    NSItemObjects items;
    for (int64_t lead = 0; lead < kLeadCount; ++lead)
        items.append(NSItemObject(Tolvane::leadName(lead), float(lead)));
    return items;
}

void showLead(UIStandardSelectButton* selector, int64_t lead)
{
    selector->setTitle(Tolvane::leadName(lead));
    selector->setInner(float(lead));
}

} // namespace corvana
