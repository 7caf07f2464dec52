#include "app/control/PhaseLimits.h"

#include "app/records/StaticLevel.h"

namespace corvana {

void PhaseLimits::startPhase(const StaticLevel& level)
{
    active_ = false;
    minimum_ = level.minimumDuration();
    maximum_ = level.maximumViewing();
    pressed_ = false;
    active_ = true;
}

void PhaseLimits::clear()
{
    active_ = false;
}

bool PhaseLimits::reachedMinimum(float seconds) const
{
    return active_ && seconds >= minimum_;
}

bool PhaseLimits::claimAutomaticPress(float seconds)
{
    if (!active_ || seconds < maximum_)
        return false;
    bool expected = false;
    return pressed_.compare_exchange_strong(expected, true);
}

} // namespace corvana
