#pragma once

#include "app/records/TestRecord.h"
#include "platform/store/StoredValue.h"

namespace corvana {

// One blood-pressure measurement of a test (also a pre-test level's pressure and the ones
// chosen for the report). Whether the stage schedule asked for it is not exported. Main thread.
class BPResult : public TestRecord<BPResult>
{
public:
    static inline const QString kEntity = QStringLiteral("BPResult");

    using TestRecord::TestRecord;
    static BPResult* create();

    float heartRateSystotlic() const;
    QString BPdescription() const;

    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("hr", heartRate);
        visit("sys", systolic);
        visit("dia", diastolic);
        visit("time", second);
        visit("manual", manualInput);
    }

    StoredValue<float> heartRate{this, u"heartRate"};
    StoredValue<float> systolic{this, u"systolic"};
    StoredValue<float> diastolic{this, u"diastolic"};
    StoredValue<float> second{this, u"second"};
    StoredValue<bool> manualInput{this, u"manualInput"};
    StoredValue<bool> schemeTest{this, u"schemeTest"};
};

} // namespace corvana
