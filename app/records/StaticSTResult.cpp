#include "app/records/StaticSTResult.h"

#include "app/records/Patient.h"
#include "app/records/RecordsLog.h"
#include "app/records/StaticSTResultLead.h"

namespace corvana {

namespace {

const QString kLeadsKey = QStringLiteral("stResults");

} // namespace

StaticSTResult::StaticSTResult(const EntityDescription& entity)
    : StoredObject(entity)
{
}

std::array<StoredLink<StaticSTResultLead>*, 12> StaticSTResult::leads()
{
    return {&i, &ii, &iii, &aVR, &aVL, &aVF, &v1, &v2, &v3, &v4, &v5, &v6};
}

StaticSTResult* StaticSTResult::initWith(const QList<QList<int>>& templates, const QList<int16_t>& uvs,
                                         const QList<float>& slopes, int16_t z, int16_t j, int16_t jms)
{
    StaticSTResult* reference = Patient::createStaticSTResult();
    const auto links = reference->leads();
    for (qsizetype lead = 0; lead < qsizetype(links.size()); ++lead) {
        *links[size_t(lead)] = StaticSTResultLead::initWith(templates.value(lead), uvs.value(lead),
                                                            slopes.value(lead), z, j, jms);
    }
    return reference;
}

std::array<StaticSTResultLead*, 12> StaticSTResult::allLeadsArray() const
{
    return {i(), ii(), iii(), aVR(), aVL(), aVF(), v1(), v2(), v3(), v4(), v5(), v6()};
}

QList<QList<int16_t>> StaticSTResult::stTemplates() const
{
    QList<QList<int16_t>> templates;
    for (const StaticSTResultLead* lead : allLeadsArray())
        templates.append(lead ? lead->pointsTemplate() : QList<int16_t>());
    return templates;
}

QList<int16_t> StaticSTResult::stUvs() const
{
    QList<int16_t> levels;
    for (const StaticSTResultLead* lead : allLeadsArray())
        levels.append(lead ? int16_t(lead->uv()) : int16_t(0));
    return levels;
}

QList<float> StaticSTResult::stSlopes() const
{
    QList<float> slopes;
    for (const StaticSTResultLead* lead : allLeadsArray())
        slopes.append(lead ? lead->slope() : 0.0f);
    return slopes;
}

PlistDict StaticSTResult::exportToDictionary()
{
    QVariantList leadDictionaries;
    for (StaticSTResultLead* lead : allLeadsArray())
        leadDictionaries.append(lead ? QVariant::fromValue(lead->exportToDictionary()) : QVariant::fromValue(PlistDict()));
    return PlistDict{{kLeadsKey, leadDictionaries}};
}

StaticSTResult* StaticSTResult::importFromDictionary(const QVariantMap& dictionary)
{
    StaticSTResult* reference = Patient::createStaticSTResult();
    const auto links = reference->leads();
    const QVariantList leadDictionaries = dictionary.value(kLeadsKey).toList();
    if (!dictionary.isEmpty() && leadDictionaries.size() != qsizetype(links.size()))
        qCWarning(lcRecords) << "ST reference with" << leadDictionaries.size() << "leads; the others stay empty.";
    for (std::size_t lead = 0; lead < links.size(); ++lead)
        *links[lead] = StaticSTResultLead::importFromDictionary(leadDictionaries.value(qsizetype(lead)).toMap());
    return reference;
}

} // namespace corvana
