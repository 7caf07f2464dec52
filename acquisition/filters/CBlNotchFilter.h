#pragma once

#include "acquisition/filters/CBaseNotchFilter.h"

#include <vector>

namespace corvana {

// Mains comb at any rate that is a multiple of ten samples per period: the stream is split
// into interleaved sub-streams of exactly ten samples per period, one comb each.
class CBlNotchFilter
{
public:
    CBlNotchFilter() = default;
    CBlNotchFilter(int mains, int rate);
    virtual ~CBlNotchFilter() = default;

    // A non-positive argument keeps the present value; replaces the sub-filters.
    void Init(int mains, int rate);
    void Destroy();
    // Returns the input unchanged when there are no sub-filters.
    int Filter(int x);

    int subFilters() const { return static_cast<int>(combs_.size()); }
    const CBaseNotchFilter& subFilter(int i) const { return combs_[i]; }
    int rate() const { return rate_; }

private:
    static constexpr int kSamplesPerPeriod = 10;

    int mains_ = 0;
    int rate_ = 0;
    int next_ = 0;
    std::vector<CBaseNotchFilter> combs_;
};

inline int CBlNotchFilter::Filter(int x)
{
    if (combs_.empty())
        return x;
    const int y = combs_[next_].Filter(x);
    next_ = next_ + 1 == static_cast<int>(combs_.size()) ? 0 : next_ + 1;
    return y;
}

} // namespace corvana
