#include "app/records/StaticSTResultLead.h"

#include "app/records/Patient.h"
#include "app/records/RecordDictionary.h"

namespace corvana {

StaticSTResultLead::StaticSTResultLead(const EntityDescription& entity)
    : StoredObject(entity)
{
}

StaticSTResultLead* StaticSTResultLead::initWith(const QList<int>& samples, int16_t uv, float slope, int16_t z,
                                                 int16_t j, int16_t jms)
{
    StaticSTResultLead* lead = Patient::createStaticSTResultLead();
    QStringList parts;
    for (const int sample : samples)
        parts.append(QString::number(int16_t(sample)));
    lead->templateData = parts.join(u'|');
    lead->uv = uv;
    lead->slope = slope;
    lead->z = z;
    lead->j = j;
    lead->jms = jms;
    return lead;
}

QList<int16_t> StaticSTResultLead::pointsTemplate() const
{
    QList<int16_t> samples;
    for (const QString& part : templateData().split(u'|', Qt::SkipEmptyParts))
        samples.append(int16_t(part.toInt()));
    return samples;
}

PlistDict StaticSTResultLead::exportToDictionary()
{
    return RecordDictionary::write(*this);
}

StaticSTResultLead* StaticSTResultLead::importFromDictionary(const QVariantMap& dictionary)
{
    return RecordDictionary::readInto(Patient::createStaticSTResultLead(), dictionary);
}

} // namespace corvana
