#pragma once

#include "app/records/TestRecord.h"
#include "platform/store/StoredValue.h"

namespace corvana {

// One of the six extreme ST results of a test's exercise phase; which one it is follows from
// the test relation that holds it. Main thread.
class STStressResult : public TestRecord<STStressResult>
{
public:
    static inline const QString kEntity = QStringLiteral("STStressResult");

    using TestRecord::TestRecord;
    static STStressResult* create();

    // What a search starts from (below 0 for the largest values), and a result keeps when the
    // recording gave no ST: the widest an ST level, change or slope is written.
    static constexpr float kSearchStart = 10000.0f;

    // Ready for a search for the largest values (elevation YES) or the smallest.
    void resetForElevation(bool elevation);
    QString nameDescription() const;
    // The texts of the result; a value out of what a recording gives prints "--", and a result
    // of no lead or found at no second prints "--" whole.
    QString description_mV() const;
    QString description_mm() const;
    QString descriptionFull_mV() const;
    QString descriptionFull_mm() const;
    QString description() const { return description_mV(); }

    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("print", print);
        visit("st", st);
        visit("deltast", deltast);
        visit("slope", slope);
        visit("second", second);
        visit("lead", lead);
    }

    StoredValue<bool> print{this, u"print"};
    StoredValue<float> st{this, u"st"};
    StoredValue<float> deltast{this, u"deltast"};
    StoredValue<float> slope{this, u"slope"};
    StoredValue<float> second{this, u"second"};
    StoredValue<qint64> lead{this, u"lead"};

private:
    QString leadName() const;
    // Of a lead at a second of the recording: a search that found nothing leaves the second
    // at -1 and its start values.
    bool found() const;
};

} // namespace corvana
