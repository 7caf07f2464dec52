#pragma once

#include "app/records/TestRecord.h"
#include "platform/store/StoredValue.h"

namespace corvana {

// An automatic high-blood-pressure event of a test. Main thread.
class BPEvent : public TestRecord<BPEvent>
{
public:
    static inline const QString kEntity = QStringLiteral("BPEvent");

    using TestRecord::TestRecord;
    static BPEvent* create();

    float heartRateSystotlic() const;
    QString BPdescription() const;
    // "210↑/100(≥ 200/110 mmHg)": an arrow marks the value above the test's limit.
    QString comment() const;

    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("heartRate", heartRate);
        visit("sys", systolic);
        visit("dia", diastolic);
        visit("time", second);
        visit("print", print);
    }

    StoredValue<float> heartRate{this, u"heartRate"};
    StoredValue<float> systolic{this, u"systolic"};
    StoredValue<float> diastolic{this, u"diastolic"};
    StoredValue<float> second{this, u"second"};
    StoredValue<bool> print{this, u"print"};
};

} // namespace corvana
