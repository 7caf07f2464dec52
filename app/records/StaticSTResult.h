#pragma once

#include "platform/plist/PlistDict.h"
#include "platform/store/StoredLink.h"

#include <QList>
#include <QVariantMap>

#include <array>
#include <cstdint>

namespace corvana {

class StaticLevel;
class StaticSTResultLead;

// The resting ST reference of a pre-test level, one record per lead, against which every later
// second's ST is compared. Main thread.
class StaticSTResult : public StoredObject
{
public:
    static inline const QString kEntity = QStringLiteral("StaticSTResult");

    explicit StaticSTResult(const EntityDescription& entity);

    // A new, unsaved reference: lead i from template i, level i and slope i with the shared
    // Z, J and J+ms points.
    static StaticSTResult* initWith(const QList<QList<int>>& templates, const QList<int16_t>& uvs,
                                    const QList<float>& slopes, int16_t z, int16_t j, int16_t jms);
    // The twelve lead records in lead order.
    std::array<StaticSTResultLead*, 12> allLeadsArray() const;
    QList<QList<int16_t>> stTemplates() const;
    QList<int16_t> stUvs() const;
    QList<float> stSlopes() const;

    // The reference in an exported test: "stResults", the twelve lead dictionaries in lead order.
    PlistDict exportToDictionary();
    // A new reference with all twelve lead records; leads the dictionary lacks (a short or
    // damaged list) get records without values.
    static StaticSTResult* importFromDictionary(const QVariantMap& dictionary);

    StoredLink<StaticLevel> level{this, u"level"};
    StoredLink<StaticSTResultLead> i{this, u"i"};
    StoredLink<StaticSTResultLead> ii{this, u"ii"};
    StoredLink<StaticSTResultLead> iii{this, u"iii"};
    StoredLink<StaticSTResultLead> aVR{this, u"aVR"};
    StoredLink<StaticSTResultLead> aVL{this, u"aVL"};
    StoredLink<StaticSTResultLead> aVF{this, u"aVF"};
    StoredLink<StaticSTResultLead> v1{this, u"v1"};
    StoredLink<StaticSTResultLead> v2{this, u"v2"};
    StoredLink<StaticSTResultLead> v3{this, u"v3"};
    StoredLink<StaticSTResultLead> v4{this, u"v4"};
    StoredLink<StaticSTResultLead> v5{this, u"v5"};
    StoredLink<StaticSTResultLead> v6{this, u"v6"};

private:
    std::array<StoredLink<StaticSTResultLead>*, 12> leads();
};

} // namespace corvana
