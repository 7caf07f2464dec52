#include "app/settings/NSCustomWallObject.h"

#include "app/settings/LeadNumber.h"

namespace corvana {

namespace {

constexpr const char* kNameKey = "wall_name";
constexpr const char* kLeadKeys[] = {"wall_lead_1", "wall_lead_2", "wall_lead_3"};

int64_t storedLead(const QVariantMap& dictionary, int index)
{
    const char* key = kLeadKeys[index];
    return leadNumberFromSetting(dictionary.value(QString::fromLatin1(key)), key);
}

} // namespace

NSCustomWallObject::NSCustomWallObject(const QString& name, int64_t lead1, int64_t lead2, int64_t lead3)
    : name_(name)
    , lead1_(lead1)
    , lead2_(lead2)
    , lead3_(lead3)
{
}

NSCustomWallObject::NSCustomWallObject(const QVariantMap& dictionary)
    : NSCustomWallObject(dictionary.value(QString::fromLatin1(kNameKey)).toString(), storedLead(dictionary, 0),
                         storedLead(dictionary, 1), storedLead(dictionary, 2))
{
}

QVariantMap NSCustomWallObject::dict() const
{
    QVariantMap dictionary;
    if (!name_.isNull())
        dictionary.insert(QString::fromLatin1(kNameKey), name_);
    const int64_t leads[] = {lead1_, lead2_, lead3_};
    for (int i = 0; i < 3; ++i)
        dictionary.insert(QString::fromLatin1(kLeadKeys[i]), qint64(leads[i]));
    return dictionary;
}

} // namespace corvana
