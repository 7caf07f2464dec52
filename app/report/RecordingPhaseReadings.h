#pragma once

#include "app/records/PhaseReadings.h"

namespace corvana {

class NSStressTestDataManager;

// A pre-test page caption's readings taken from the test's recording files.
class RecordingPhaseReadings : public PhaseReadings
{
public:
    explicit RecordingPhaseReadings(const NSStressTestDataManager& files) : files_(files) {}

    std::optional<DeviceValues> loadSpeedFor(float second, int type) const override;
    uint16_t loadSpO2For(float second, int type) const override;

private:
    const NSStressTestDataManager& files_;
};

} // namespace corvana
