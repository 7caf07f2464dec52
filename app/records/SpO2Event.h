#pragma once

#include "app/records/TestRecord.h"
#include "platform/store/StoredValue.h"

namespace corvana {

// An automatic low-SpO2 event of a test. Main thread.
class SpO2Event : public TestRecord<SpO2Event>
{
public:
    static inline const QString kEntity = QStringLiteral("SpO2Event");

    using TestRecord::TestRecord;
    static SpO2Event* create();

    // "88%↓(≤ 90%, duration 15s)": the arrow marks a value below the test's limit.
    QString comment() const;

    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("time", second);
        visit("spo2", spo2);
        visit("print", print);
    }

    StoredValue<float> second{this, u"second"};
    StoredValue<float> spo2{this, u"spo2"};
    StoredValue<bool> print{this, u"print"};
};

} // namespace corvana
