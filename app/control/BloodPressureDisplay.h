#pragma once

#include <optional>

namespace corvana {

// Where a stored blood pressure shows on the main screen. The screen implements it.
class BloodPressureDisplay
{
public:
    virtual ~BloodPressureDisplay() = default;

    // The left panel's two labels.
    virtual void showBP(int diastolic, int systolic) = 0;
    virtual void enableBPTo(bool enabled) = 0;
    // The automatic blood-pressure event: its sound and its marker.
    virtual void addAutoBPEvent(float systolic, float diastolic) = 0;
    // The progress bar records the result at the current second and draws its bar; the second,
    // or none when it recorded nothing. `afterTheEnd`: a reading of the test just ended, which
    // came in its review, at its end.
    virtual std::optional<float> addBPOnProgressBar(float systolic, float diastolic, bool inputByDoctor,
                                                    bool schemeTest, bool afterTheEnd) = 0;
};

} // namespace corvana
