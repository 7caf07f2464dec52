#include "app/records/StaticAnalisysResultLead.h"

#include "app/records/Patient.h"
#include "app/records/RecordDictionary.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticLevel.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace corvana {

StaticAnalisysResultLead::StaticAnalisysResultLead(const EntityDescription& entity)
    : StoredObject(entity)
{
}

bool StaticAnalisysResultLead::saveLineTemplate(const QList<int>& samples)
{
    QStringList parts;
    for (const int sample : samples)
        parts.append(QString::number(sample));
    line = parts.join(u'|');
    StaticAnalisysResult* owner = analisys();
    StaticLevel* level = owner ? owner->level() : nullptr;
    return level && level->save();
}

QList<int> StaticAnalisysResultLead::loadLineTemplate() const
{
    QList<int> samples;
    for (const QString& part : line().split(u'|', Qt::SkipEmptyParts))
        samples.append(part.toInt());
    return samples;
}

QList<qint64> StaticAnalisysResultLead::onoff() const
{
    return {pStart(), pEnd(), qrsStart(), qrsEnd(), tStart(), tEnd()};
}

bool StaticAnalisysResultLead::hasAllMarks() const
{
    return pStart.isSet() && pEnd.isSet() && qrsStart.isSet() && qrsEnd.isSet() && tStart.isSet() && tEnd.isSet();
}

void StaticAnalisysResultLead::appendOnOff(const QList<qint64>& marks)
{
    if (marks.size() < 4)
        return;
    pStart = marks[0];
    pEnd = marks[1];
    qrsStart = marks[2];
    qrsEnd = marks[3];
    if (marks.size() > 4)
        tStart = marks[4];
    if (marks.size() > 5)
        tEnd = marks[5];
}

void StaticAnalisysResultLead::appendMeasurement(const QVariantMap& measurements)
{
    const std::pair<const char*, StoredValue<QString>*> exact[] = {
        {"PR", &pr},   {"Paxis", &paxis}, {"Pd", &pd},   {"QRS", &qrs}, {"QRSaxis", &qrsaxis},
        {"QT", &qt},   {"QTc", &qtc},     {"QTcF", &qtcf}, {"QTdis", &qtdis}, {"RR", &rr},
        {"RV1", &rv1}, {"RV5", &rv5},     {"SV1", &sv1}, {"SV5", &sv5}, {"Taxis", &taxis},
    };
    for (auto it = measurements.begin(); it != measurements.end(); ++it) {
        const QString& key = it.key();
        const auto named = std::find_if(std::begin(exact), std::end(exact),
                                        [&key](const auto& rule) { return key == QLatin1String(rule.first); });
        if (named != std::end(exact)) {
            *named->second = it.value().toString();
        } else if (key.contains(QStringLiteral("QTmax"))) {
            maxkey = key;
            maxvalue = it.value().toString();
        } else if (key.contains(QStringLiteral("QTmin"))) {
            minkey = key;
            minvalue = it.value().toString();
        }
    }
}

PlistDict StaticAnalisysResultLead::exportToDictionary()
{
    return RecordDictionary::write(*this);
}

StaticAnalisysResultLead* StaticAnalisysResultLead::importFromDictionary(const QVariantMap& dictionary)
{
    return RecordDictionary::readInto(Patient::createStaticAnalisysResultLead(), dictionary);
}

} // namespace corvana
