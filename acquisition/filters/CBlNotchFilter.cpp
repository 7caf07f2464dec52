#include "acquisition/filters/CBlNotchFilter.h"

namespace corvana {

CBlNotchFilter::CBlNotchFilter(int mains, int rate)
{
    Init(mains, rate);
}

void CBlNotchFilter::Init(int mains, int rate)
{
    if (mains > 0)
        mains_ = mains;
    if (rate > 0)
        rate_ = rate;
    Destroy();
    if (mains_ <= 0 || rate_ <= 0)
        return;
    const int combRate = kSamplesPerPeriod * mains_;
    if (rate_ % combRate == 0)
        combs_.assign(rate_ / combRate, CBaseNotchFilter(mains_, combRate));
    else
        combs_.assign(1, CBaseNotchFilter(mains_, rate_));
}

void CBlNotchFilter::Destroy()
{
    combs_.clear();
    next_ = 0;
}

} // namespace corvana
