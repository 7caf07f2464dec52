#include "acquisition/filters/CMutiBlNotchFilter.h"

namespace corvana {

CMutiBlNotchFilter::CMutiBlNotchFilter(int mains, int rate, int channels)
{
    filters_.assign(channels, CBlNotchFilter(mains, rate));
}

void CMutiBlNotchFilter::Init(int mains)
{
    for (auto& f : filters_)
        f.Init(mains, 0);
}

} // namespace corvana
