#include "app/records/StaticAnalisysResult.h"

#include "app/records/Patient.h"
#include "app/records/StaticAnalisysResultLead.h"

namespace corvana {

namespace {

// Keys of the records in the order of links(): the twelve leads, then all leads.
const std::array<QString, 13> kKeys = {QStringLiteral("I"),  QStringLiteral("II"), QStringLiteral("III"),
                                       QStringLiteral("aVR"), QStringLiteral("aVL"), QStringLiteral("aVF"),
                                       QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3"),
                                       QStringLiteral("V4"), QStringLiteral("V5"), QStringLiteral("V6"),
                                       QStringLiteral("all")};

} // namespace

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

PlistDict StaticAnalisysResult::exportToDictionary()
{
    PlistDict dictionary;
    const auto records = links();
    // "all" leads the dictionary, the leads follow in their order.
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::size_t index = (k + kAllLeads) % records.size();
        if (StaticAnalisysResultLead* record = (*records[index])())
            dictionary.insert(kKeys[index], QVariant::fromValue(record->exportToDictionary()));
    }
    return dictionary;
}

StaticAnalisysResult* StaticAnalisysResult::importFromDictionary(const QVariantMap& dictionary)
{
    StaticAnalisysResult* analysis = Patient::createStaticAnalisysResult();
    const auto records = analysis->links();
    for (std::size_t index = 0; index < records.size(); ++index) {
        StaticAnalisysResultLead* record = StaticAnalisysResultLead::importFromDictionary(dictionary.value(kKeys[index]).toMap());
        record->analisys = analysis;
        *records[index] = record;
    }
    return analysis;
}

} // namespace corvana
