#pragma once

#include "platform/plist/PlistDict.h"
#include "platform/store/StoredLink.h"
#include "platform/store/StoredValue.h"

#include <QList>
#include <QVariantMap>

namespace corvana {

class StaticAnalisysResult;

// The resting analysis of one lead (or of all leads): the six wave marks in the median beat
// (P start, P end, QRS start, QRS end, T start, T end), the median beat itself as "a|b|c",
// the heart-rate text and the named measurements. Main thread.
class StaticAnalisysResultLead : public StoredObject
{
public:
    static inline const QString kEntity = QStringLiteral("StaticAnalisysResultLead");

    explicit StaticAnalisysResultLead(const EntityDescription& entity);

    // Stores the median beat and saves the store through its analysis, level, test and
    // patient; false while the record has no owner.
    bool saveLineTemplate(const QList<int>& samples);
    QList<int> loadLineTemplate() const;
    QList<qint64> onoff() const;
    // All six marks hold a value (a record from a damaged archive may lack some).
    bool hasAllMarks() const;
    // P and QRS marks from the first four; the T marks only when the list holds them.
    void appendOnOff(const QList<qint64>& marks);
    // Takes the measurements it knows by name; any other key is ignored.
    void appendMeasurement(const QVariantMap& measurements);

    // The record in an exported test; T end travels as "eEnd", the median beat as "template".
    PlistDict exportToDictionary();
    static StaticAnalisysResultLead* importFromDictionary(const QVariantMap& dictionary);
    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("pStart", pStart);
        visit("pEnd", pEnd);
        visit("qrsStart", qrsStart);
        visit("qrsEnd", qrsEnd);
        visit("tStart", tStart);
        visit("eEnd", tEnd);
        visit("template", line);
        visit("hr", hr);
        visit("pr", pr);
        visit("paxis", paxis);
        visit("pd", pd);
        visit("qrs", qrs);
        visit("qrsaxis", qrsaxis);
        visit("qt", qt);
        visit("qtc", qtc);
        visit("qtcf", qtcf);
        visit("qtdis", qtdis);
        visit("rr", rr);
        visit("rv1", rv1);
        visit("rv5", rv5);
        visit("sv1", sv1);
        visit("sv5", sv5);
        visit("taxis", taxis);
        visit("maxkey", maxkey);
        visit("maxvalue", maxvalue);
        visit("minkey", minkey);
        visit("minvalue", minvalue);
    }

    StoredValue<qint64> pStart{this, u"pStart"};
    StoredValue<qint64> pEnd{this, u"pEnd"};
    StoredValue<qint64> qrsStart{this, u"qrsStart"};
    StoredValue<qint64> qrsEnd{this, u"qrsEnd"};
    StoredValue<qint64> tStart{this, u"tStart"};
    StoredValue<qint64> tEnd{this, u"tEnd"};
    StoredValue<QString> line{this, u"line"};
    StoredValue<QString> hr{this, u"hr"};
    StoredValue<QString> pr{this, u"pr"};
    StoredValue<QString> paxis{this, u"paxis"};
    StoredValue<QString> pd{this, u"pd"};
    StoredValue<QString> qrs{this, u"qrs"};
    StoredValue<QString> qrsaxis{this, u"qrsaxis"};
    StoredValue<QString> qt{this, u"qt"};
    StoredValue<QString> qtc{this, u"qtc"};
    StoredValue<QString> qtcf{this, u"qtcf"};
    StoredValue<QString> qtdis{this, u"qtdis"};
    StoredValue<QString> rr{this, u"rr"};
    StoredValue<QString> rv1{this, u"rv1"};
    StoredValue<QString> rv5{this, u"rv5"};
    StoredValue<QString> sv1{this, u"sv1"};
    StoredValue<QString> sv5{this, u"sv5"};
    StoredValue<QString> taxis{this, u"taxis"};
    StoredValue<QString> maxkey{this, u"maxkey"};
    StoredValue<QString> maxvalue{this, u"maxvalue"};
    StoredValue<QString> minkey{this, u"minkey"};
    StoredValue<QString> minvalue{this, u"minvalue"};
    StoredLink<StaticAnalisysResult> analisys{this, u"analisys"};
};

} // namespace corvana
