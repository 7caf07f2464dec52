#include "app/records/SpO2Event.h"

#include "app/records/Patient.h"
#include "app/records/StressTest.h"

namespace corvana {

SpO2Event* SpO2Event::create()
{
    return Patient::createSpo2Event();
}

QString SpO2Event::comment() const
{
    const StressTest* owner = test();
    const float limit = owner ? owner->event_SpO2_Value() : 0.0f;
    const float duration = owner ? owner->event_SpO2_Duration() : 0.0f;
    return QString::asprintf("%.0f%%%s(≤ %.0f%%, duration %.0fs)", double(spo2()), spo2() < limit ? "↓" : "",
                             double(limit), double(duration));
}

} // namespace corvana
