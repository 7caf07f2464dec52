#pragma once

#include "app/records/TestRecord.h"
#include "platform/store/StoredValue.h"

namespace corvana {

// One of the four extreme-ST events of a completed test. Kinds (topType): 1 "Max ST
// Depression", 2 "Max ST Elevation", 3 "Max DeltaST Depression", 4 "Max DeltaST Elevation".
// Main thread.
class STTopEvent : public TestRecord<STTopEvent>
{
public:
    static inline const QString kEntity = QStringLiteral("STTopEvent");
    // The settings' ST unit for millivolts; any other unit shows millimetres.
    static constexpr int kUnitMillivolts = 3;

    using TestRecord::TestRecord;
    static STTopEvent* create();

    int64_t topType() const { return type(); }
    void setTopType(int64_t kind) { type = kind; }
    // Ready for a new search: no second (-1), ST, delta and slope 0, lead 0, printed, empty note.
    void clean();
    QString styleDescription() const;
    // "0.15mV, 1.20mV/s in V5,\nStress 2 02:05": ST, slope, lead, stage and time of the event.
    QString descriptionWithUnit(int unit) const;
    QString description() const { return descriptionWithUnit(kUnitMillivolts); }

    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("print", print);
        visit("second", second);
        visit("st", st);
        visit("deltast", deltast);
        visit("slope", slope);
        visit("lead", lead);
        visit("note", note);
        visit("top_type", type);
    }

    StoredValue<bool> print{this, u"print"};
    StoredValue<float> second{this, u"second"};
    StoredValue<float> st{this, u"st"};
    StoredValue<float> deltast{this, u"deltast"};
    StoredValue<float> slope{this, u"slope"};
    StoredValue<qint64> lead{this, u"lead"};
    StoredValue<QString> note{this, u"note"};
    StoredValue<qint64> type{this, u"type"};
};

} // namespace corvana
