#include "acquisition/filters/CVarnNotchFilter.h"

namespace corvana {

namespace {
constexpr int kNominalMainsHz = 50;
constexpr int kResampleBaseHz = 600;
constexpr double kResampleOffset = 19.5; // keeps the up-sampled rate far above the input
}

CVarnNotchFilter::CVarnNotchFilter(int mains, int rate)
{
    Init(mains, rate);
}

void CVarnNotchFilter::Init(int mains, int rate)
{
    mains_ = mains;
    rate_ = rate;
    resampling_ = false;
    if (mains <= 0 || rate <= 0) {
        combs_.Destroy();
        return;
    }
    int combInput = rate;
    if (rate % mains != 0) {
        resampling_ = true;
        const int k = static_cast<int>(rate / static_cast<double>(kResampleBaseHz) + kResampleOffset);
        int target = kResampleBaseHz * k;
        if (target < 300)
            target = kResampleBaseHz;
        up_.Init(rate, target);
        combInput = target;
    }
    // Other mains frequencies run the 50 Hz comb design at a proportionally scaled rate.
    if (mains != kNominalMainsHz)
        combInput = combInput * kNominalMainsHz / mains;
    combs_.Init(kNominalMainsHz, combInput);
}

int16_t CVarnNotchFilter::Filter(int x)
{
    if (!resampling_)
        return static_cast<int16_t>(combs_.Filter(x));
    const int n = up_.CalculateReturnValues(static_cast<int16_t>(x));
    const int16_t* values = up_.GetData();
    int16_t first = 0;
    for (int i = 0; i < n; ++i) {
        const int16_t y = static_cast<int16_t>(combs_.Filter(values[i]));
        if (i == 0)
            first = y;
    }
    return first;
}

} // namespace corvana
