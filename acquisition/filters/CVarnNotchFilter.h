#pragma once

#include "acquisition/filters/CBlNotchFilter.h"
#include "acquisition/filters/FreqInterpretate.h"

#include <cstdint>

namespace corvana {

// Mains comb for one channel at any rate and mains frequency: a rate without a whole
// number of samples per period is first up-sampled to a multiple of 600 Hz.
class CVarnNotchFilter
{
public:
    CVarnNotchFilter() = default;
    CVarnNotchFilter(int mains, int rate);
    virtual ~CVarnNotchFilter() = default;

    void Init(int mains, int rate);
    // The filtered value of this input's time slot.
    int16_t Filter(int x);

    bool resampling() const { return resampling_; }
    const FreqInterpretate& upSampler() const { return up_; }
    const CBlNotchFilter& combs() const { return combs_; }

private:
    int mains_ = 0;
    int rate_ = 0;
    bool resampling_ = false;
    CBlNotchFilter combs_;
    FreqInterpretate up_;
};

} // namespace corvana
