/*
 * Passes each lookup on unchanged to the recording files, which are held by reference and so must
 * outlive this object.
 */
#include "app/report/RecordingPhaseReadings.h"

#include "app/records/NSStressTestDataManager.h"

namespace corvana {

std::optional<PhaseReadings::DeviceValues> RecordingPhaseReadings::loadSpeedFor(float second, int type) const
{
    const std::optional<NSSpeedObject> device = files_.loadSpeedFor(second, type);
    // No device record gives nullopt, which stays distinct from a recorded speed of zero.
    if (!device)
        return std::nullopt;
    return DeviceValues{device->treanmillSpeed, device->treanmillSlope, device->power};
}

uint16_t RecordingPhaseReadings::loadSpO2For(float second, int type) const
{
    return files_.loadSpO2For(second, type);
}

} // namespace corvana
