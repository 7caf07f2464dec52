#pragma once

namespace corvana {

// Where every blood pressure ends, measured or typed: the main screen controller stores it in
// the phase being recorded and shows it. Diastolic first, as the controller has always taken it.
class BloodPressureResults
{
public:
    virtual ~BloodPressureResults() = default;

    virtual void BPTestResult(int diastolic, int systolic, bool schemeTest, bool manualInput) = 0;
};

} // namespace corvana
