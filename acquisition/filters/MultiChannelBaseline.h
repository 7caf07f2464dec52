#pragma once

#include "acquisition/filters/RealtimeBaselineDrift.h"

#include <cstdint>
#include <vector>

namespace corvana {

// Baseline wander removal on every channel of a frame; only the last channel keeps the
// beat markers, so one delayed marker comes back per frame.
class MultiChannelBaseline
{
public:
    MultiChannelBaseline(int rate, int channels);

    void Init(int rate, int channels);
    // Replays every channel into the frame (16-bit) and returns the delayed marker.
    int Drift(int16_t* frame, int marker, bool subtract);
    bool ReplayAvailable() const;

private:
    std::vector<RealtimeBaselineDrift> channels_;
};

} // namespace corvana
