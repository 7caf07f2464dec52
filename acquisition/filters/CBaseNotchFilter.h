#pragma once

#include <vector>

namespace corvana {

// Mains comb on one stream sampled at ten samples per mains period: subtracts from the
// delayed sample the 1-2-1 weighted mean of its same-phase neighbours over 75 periods.
// Removes the mains frequency with all its harmonics exactly, whatever their phase.
class CBaseNotchFilter
{
public:
    CBaseNotchFilter() = default;
    CBaseNotchFilter(int mains, int rate);
    virtual ~CBaseNotchFilter() = default;

    // A non-positive argument keeps the present value; always clears the rings.
    void Init(int mains, int rate);
    // Returns the input unchanged while no comb is designed (rate below one mains period).
    // Inline: the resampling path runs up to 24 combs per sample and channel.
    int Filter(int x);

    int samplesPerPeriod() const { return m_; }
    int weightSum() const { return k_; }
    int delay() const { return d_; }
    int window() const { return n_; }

private:
    // Every comb at ten samples per period weighs 100 samples; a constant divisor lets the
    // compiler multiply instead of divide (the chain runs up to 24 combs per sample).
    static constexpr int kUsualWeightSum = 100;

    // Lag never exceeds the ring, so one wrap is enough.
    int back(int lag) const
    {
        const int i = w_ - lag;
        return ring_[i < 0 ? i + n_ + 1 : i];
    }
    int weightedMean(int sum) const { return k_ == kUsualWeightSum ? sum / kUsualWeightSum : sum / k_; }

    int mains_ = 0;
    int rate_ = 0;
    int c_ = 0; // comb rate in 50 Hz terms
    int m_ = 0, k_ = 0, d_ = 0, n_ = 0;
    std::vector<int> ring_; // last n_ + 1 inputs
    std::vector<int> acc_;  // last m_ + 1 running same-phase sums
    int w_ = 0;
    int r_ = 0;
};

inline int CBaseNotchFilter::Filter(int x)
{
    if (m_ < 1)
        return x;
    ring_[w_] = x;
    // Running sum over same-phase samples: adding x and x back c/2, dropping x back c and
    // x back N gives weights 1, 2, 1 over the three half-second thirds of the window.
    // The next accumulator slot still holds the sum of one period ago.
    const int next = r_ >= m_ ? 0 : r_ + 1;
    acc_[r_] = back(c_ / 2) + x - back(c_) - back(n_) + acc_[next];
    const int out = back(d_) - weightedMean(acc_[r_]);
    w_ = w_ >= n_ ? 0 : w_ + 1;
    r_ = next;
    return out;
}

} // namespace corvana
