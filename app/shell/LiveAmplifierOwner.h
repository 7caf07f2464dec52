#pragma once

#include "app/control/AmplifierOwner.h"

namespace corvana {

class LiveTestController;
class SettingsViewController;

// The live test as the amplifier connection sees it: its state, End, the intake for the filler
// batches, and the demo switch and filters of the settings.
class LiveAmplifierOwner : public AmplifierOwner
{
public:
    LiveAmplifierOwner(LiveTestController& controller, const SettingsViewController& settings)
        : controller_(controller)
        , settings_(settings)
    {
    }

    int64_t currentState() const override;
    void endButtonAction() override;
    void appendECG(const EcgBatch& batch, int rate, bool isFakeECG) override;
    bool openDemo() const override;
    AmplifierFilters filters() const override;

private:
    LiveTestController& controller_;
    const SettingsViewController& settings_;
};

} // namespace corvana
