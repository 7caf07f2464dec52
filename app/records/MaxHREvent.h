#pragma once

#include "app/records/TestRecord.h"
#include "platform/store/StoredValue.h"

namespace corvana {

// The highest heart rate of a test's exercise phase, held as the test's maxHREvent.
// Main thread.
class MaxHREvent : public TestRecord<MaxHREvent>
{
public:
    static inline const QString kEntity = QStringLiteral("MaxHREvent");

    using TestRecord::TestRecord;
    static MaxHREvent* create();

    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("print", print);
        visit("second", second);
        visit("hr", hr);
    }

    StoredValue<bool> print{this, u"print"};
    StoredValue<float> second{this, u"second"};
    StoredValue<float> hr{this, u"hr"};
};

} // namespace corvana
