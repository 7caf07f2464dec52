#include "app/records/BPEvent.h"

#include "app/records/BloodPressureText.h"
#include "app/records/Patient.h"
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
    return QString::asprintf("%.0f%s/%.0f%s(≥ %.0f/%.0f mmHg)", double(systolic()),
                             systolic() > systolicLimit ? "↑" : "", double(diastolic()),
                             diastolic() > diastolicLimit ? "↑" : "", double(systolicLimit), double(diastolicLimit));
}

} // namespace corvana
