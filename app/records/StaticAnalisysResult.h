#pragma once

#include "platform/plist/PlistDict.h"
#include "platform/store/StoredLink.h"

#include <QList>
#include <QVariantMap>

#include <array>

namespace corvana {

class StaticAnalisysResultLead;
class StaticLevel;

// The resting analysis of a pre-test level: one lead record per lead and one for all leads.
// Main thread.
class StaticAnalisysResult : public StoredObject
{
public:
    static inline const QString kEntity = QStringLiteral("StaticAnalisysResult");
    static constexpr int kAllLeads = 12;

    explicit StaticAnalisysResult(const EntityDescription& entity);

    // Sets the record as lead 0 to 11, or 12 as all leads; a larger index sets nothing.
    void appendResultLead(StaticAnalisysResultLead* lead, int index);
    // The twelve lead records in lead order; twelve nullptr while lead I is missing.
    QList<StaticAnalisysResultLead*> allLeadAnalisysResults() const;
    // The twelve median beats in lead order.
    QList<QList<int>> allTempatesArray() const;

    // The analysis in an exported test: "all", "I" ... "V6", each the dictionary of its record.
    PlistDict exportToDictionary();
    // A new analysis with all thirteen records; a missing dictionary gives a record without values.
    static StaticAnalisysResult* importFromDictionary(const QVariantMap& dictionary);

    StoredLink<StaticLevel> level{this, u"level"};
    StoredLink<StaticAnalisysResultLead> all{this, u"all"};
    StoredLink<StaticAnalisysResultLead> i{this, u"i"};
    StoredLink<StaticAnalisysResultLead> ii{this, u"ii"};
    StoredLink<StaticAnalisysResultLead> iii{this, u"iii"};
    StoredLink<StaticAnalisysResultLead> aVR{this, u"aVR"};
    StoredLink<StaticAnalisysResultLead> aVL{this, u"aVL"};
    StoredLink<StaticAnalisysResultLead> aVF{this, u"aVF"};
    StoredLink<StaticAnalisysResultLead> v1{this, u"v1"};
    StoredLink<StaticAnalisysResultLead> v2{this, u"v2"};
    StoredLink<StaticAnalisysResultLead> v3{this, u"v3"};
    StoredLink<StaticAnalisysResultLead> v4{this, u"v4"};
    StoredLink<StaticAnalisysResultLead> v5{this, u"v5"};
    StoredLink<StaticAnalisysResultLead> v6{this, u"v6"};

private:
    std::array<StoredLink<StaticAnalisysResultLead>*, 13> links();
};

} // namespace corvana
