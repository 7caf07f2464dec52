#include "acquisition/filters/CVarnMultiNotchFilter.h"

namespace corvana {

CVarnMultiNotchFilter::CVarnMultiNotchFilter(int mains, int rate, int channels)
{
    filters_.assign(channels, CVarnNotchFilter(mains, rate));
}

void CVarnMultiNotchFilter::Init(int mains, int rate)
{
    for (auto& f : filters_)
        f.Init(mains, rate);
}

} // namespace corvana
