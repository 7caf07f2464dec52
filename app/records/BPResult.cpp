#include "app/records/BPResult.h"

#include "app/records/BloodPressureText.h"
#include "app/records/Patient.h"

namespace corvana {

BPResult* BPResult::create()
{
    return Patient::createBPResult();
}

float BPResult::heartRateSystotlic() const
{
    return BloodPressureText::ratePressureProduct(heartRate(), systolic());
}

QString BPResult::BPdescription() const
{
    return BloodPressureText::pressure(systolic(), diastolic());
}

} // namespace corvana
