#include "acquisition/filters/CSmoothFilter.h"

#include <cstdlib>

namespace corvana {

namespace {
// Busyness ratio thresholds, from the busiest (three-point average) to the quietest.
constexpr double kThreePointRatio = 4.0;
constexpr std::array<double, 8> kWidthRatios = {3.5, 3.0, 2.6, 2.2, 1.8, 1.5, 1.2, 1.0};
// Half-widths in thousandths of the rate (1 ms .. 9 ms).
constexpr std::array<int, 9> kWidthMillis = {1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr int kRingMillis = 30;
constexpr int kDelayMillis = 9;
}

CSmoothFilter::CSmoothFilter(int rate, double corner)
    : rate_(rate),
      n_(rate * kRingMillis / 1000),
      d_(rate * kDelayMillis / 1000),
      raw_(n_, 0),
      low_(n_, 0),
      res_(n_, 0),
      lowpass_(corner, rate)
{
    Init();
}

void CSmoothFilter::Init()
{
    w_ = 0;
    d_ = rate_ * kDelayMillis / 1000;
    std::fill(raw_.begin(), raw_.end(), 0);
    std::fill(low_.begin(), low_.end(), 0);
    std::fill(res_.begin(), res_.end(), 0);
    count_ = 0;
    total_ = 0.0;
    recent_ = 0.0;
    for (std::size_t i = 0; i < widths_.size(); ++i)
        widths_[i] = kWidthMillis[i] * rate_ / 1000;
}

// -1 selects the three-point average; otherwise a half-width. Inline: once per sample.
inline int CSmoothFilter::halfWidth() const
{
    const double level = n_ * total_ / static_cast<double>(count_);
    if (recent_ > kThreePointRatio * level)
        return -1;
    for (std::size_t i = 0; i < kWidthRatios.size(); ++i)
        if (recent_ > kWidthRatios[i] * level)
            return widths_[i];
    return widths_.back();
}

int CSmoothFilter::Smooth(int x)
{
    if (n_ < 1)
        return x;
    raw_[w_] = x;
    low_[w_] = lowpass_.Filter(x);
    const int old = res_[w_];
    res_[w_] = raw_[at(w_ - d_)] - low_[w_];
    ++count_;
    total_ += std::abs(res_[w_]);
    recent_ += std::abs(res_[w_]) - std::abs(old);

    const int t = at(w_ + n_ / 2);
    const int m = halfWidth();
    int average;
    if (m <= 0) {
        average = (2 * res_[t] + res_[at(t - 1)] + res_[at(t + 1)]) / 4;
    } else {
        int sum = 0;
        for (int i = -m; i <= m; ++i)
            sum += res_[at(t + i)];
        average = sum / (2 * m + 1);
    }
    const int y = average + low_[t];
    w_ = at(w_ + 1);
    return y;
}

} // namespace corvana
