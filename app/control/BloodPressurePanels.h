#pragma once

#include <QString>

#include <functional>

namespace corvana {

// What a blood-pressure request needs of the main screen: the left panel's blood-pressure
// controls, a one-button alert, a one-line note and the manual-entry dialog. The screen
// implements it.
class BloodPressurePanels
{
public:
    virtual ~BloodPressurePanels() = default;

    virtual void enableBPTo(bool enabled) = 0;
    virtual void alert(const QString& text) = 0;
    // A failed measurement, told beside the pressure shown until a reading is stored or another
    // test is prepared: a box would stop the test.
    virtual void noteFailedBP(const QString& text) = 0;
    // Opens the manual-entry dialog; it calls exactly one of the two when it closes.
    virtual void presentManualEntry(std::function<void(int systolic, int diastolic)> entered,
                                    std::function<void()> cancelled) = 0;
    virtual bool manualEntryShown() const = 0;
};

} // namespace corvana
