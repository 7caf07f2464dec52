#include "app/records/StaticAnalisysResult.h"

#include "app/records/StaticAnalisysResultLead.h"

namespace corvana {

StaticAnalisysResult::StaticAnalisysResult(const EntityDescription& entity)
    : StoredObject(entity)
{
}

std::array<StoredLink<StaticAnalisysResultLead>*, 13> StaticAnalisysResult::links()
{
    return {&i, &ii, &iii, &aVR, &aVL, &aVF, &v1, &v2, &v3, &v4, &v5, &v6, &all};
}

void StaticAnalisysResult::appendResultLead(StaticAnalisysResultLead* lead, int index)
{
    if (index >= 0 && index <= kAllLeads)
        *links()[size_t(index)] = lead;
}

QList<StaticAnalisysResultLead*> StaticAnalisysResult::allLeadAnalisysResults() const
{
    if (!i())
        return QList<StaticAnalisysResultLead*>(12, nullptr);
    return {i(), ii(), iii(), aVR(), aVL(), aVF(), v1(), v2(), v3(), v4(), v5(), v6()};
}

QList<QList<int>> StaticAnalisysResult::allTempatesArray() const
{
    QList<QList<int>> templates;
    for (const StaticAnalisysResultLead* lead : allLeadAnalisysResults())
        templates.append(lead ? lead->loadLineTemplate() : QList<int>());
    return templates;
}

} // namespace corvana
