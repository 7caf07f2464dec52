#include "acquisition/sim/DemoHeart.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

constexpr double kRestMETs = 1.0;
// The effort at which the rate reaches the recording's highest, about 87 % of the demo patient's
// predicted maximum: the third Bruce stage, so that a default test ends there.
constexpr double kPeakMETs = 10.0;
// Slow enough that the rate still climbs at the end of a 3-minute stage.
constexpr double kSettleSeconds = 70.0;

} // namespace

DemoHeart::DemoHeart(double restBpm, double peakBpm)
    : rest_(restBpm)
    , peak_(std::max(restBpm, peakBpm))
    , effort_(kRestMETs)
    , bpm_(restBpm)
{
}

double DemoHeart::settledBpm(double mets) const
{
    const double share = std::clamp((mets - kRestMETs) / (kPeakMETs - kRestMETs), 0.0, 1.0);
    return rest_ + (peak_ - rest_) * share;
}

void DemoHeart::advance(double seconds)
{
    bpm_ = bpmAfter(seconds);
}

double DemoHeart::bpmAfter(double seconds) const
{
    const double settled = settledBpm(effort_);
    return settled + (bpm_ - settled) * std::exp(-seconds / kSettleSeconds);
}

} // namespace corvana
