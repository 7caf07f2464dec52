#include "app/records/BPEvent.h"

#include "app/records/BloodPressureText.h"
#include "app/records/Patient.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"

namespace corvana {

BPEvent* BPEvent::create()
{
    return Patient::createBPEvent();
}

float BPEvent::heartRateSystotlic() const
{
    return BloodPressureText::ratePressureProduct(heartRate(), systolic());
}

QString BPEvent::BPdescription() const
{
    return BloodPressureText::pressure(systolic(), diastolic());
}

QString BPEvent::comment() const
{
    const StressTest* owner = test();
    const float systolicLimit = owner ? owner->event_BP_Sys() : 0.0f;
    const float diastolicLimit = owner ? owner->evnet_BP_Dia() : 0.0f;
    const auto raised = [](float value, float limit) {
        return StoredValueText::pressureWithin(value) && value > limit ? QStringLiteral("↑") : QString();
    };
    return QStringLiteral("%1%2/%3%4(≥ %5/%6 mmHg)")
        .arg(BloodPressureText::mmHg(systolic()), raised(systolic(), systolicLimit), BloodPressureText::mmHg(diastolic()),
             raised(diastolic(), diastolicLimit), BloodPressureText::mmHg(systolicLimit),
             BloodPressureText::mmHg(diastolicLimit));
}

} // namespace corvana
