#include "acquisition/filters/CBaseNotchFilter.h"

#include <algorithm>

namespace corvana {

namespace {
constexpr int kNominalMainsHz = 50;
}

CBaseNotchFilter::CBaseNotchFilter(int mains, int rate)
{
    Init(mains, rate);
}

void CBaseNotchFilter::Init(int mains, int rate)
{
    if (mains > 0)
        mains_ = mains;
    if (rate > 0)
        rate_ = rate;
    c_ = mains_ == kNominalMainsHz ? rate_ : rate_ * 5 / 6;
    m_ = c_ / kNominalMainsHz;
    if (m_ < 1) {
        // Fewer samples than one period: no comb exists (and K would divide by zero).
        m_ = k_ = d_ = n_ = 0;
        ring_.clear();
        acc_.clear();
        return;
    }
    k_ = 2 * c_ / m_;
    d_ = 3 * c_ / 4 - c_ / 100;
    n_ = c_ + c_ / 2;
    ring_.assign(n_ + 1, 0);
    acc_.assign(m_ + 1, 0);
    w_ = 0;
    r_ = 0;
}

} // namespace corvana
