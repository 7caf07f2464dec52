#include "acquisition/filters/CPaceMaker.h"

#include <algorithm>
#include <cstdlib>

namespace corvana {

namespace {
constexpr int kExtendMillis = 24;
}

CPaceMaker::CPaceMaker(int corner, bool extend, int rate)
    : rate_(rate),
      corner_(corner),
      extend_(extend),
      spike_(rate / 50 + 1, 0),
      size_(rate / 50),
      ringLength_(rate / 250),
      raw_(std::max(ringLength_, 0), 0),
      diff_(std::max(ringLength_, 0), 0)
{
    Init();
}

// Samples the chain's filters need to settle after the held span, by low-pass corner.
int CPaceMaker::settlingWidth(int corner, int fs)
{
    if (corner <= 0 || corner > 150)
        return 0;
    if (corner < 30)
        return fs / 100;
    if (corner < 40)
        return fs / 125;
    if (corner < 50)
        return 7 * fs / 1000;
    if (corner < 60)
        return 6 * fs / 1000;
    if (corner < 70)
        return fs / 200;
    if (corner < 80)
        return fs / 250;
    if (corner < 100)
        return 3 * fs / 1000;
    if (corner < 120)
        return fs / 500;
    return fs / 1000;
}

void CPaceMaker::Init()
{
    Init(corner_, extend_);
}

void CPaceMaker::Init(int corner, bool extend)
{
    corner_ = corner;
    extend_ = extend;
    const int extra = extend ? kExtendMillis * rate_ / 1000 : 0;
    blank_ = settlingWidth(corner, rate_) + extra + 1;
    blankLeft_ = 0;
    holdLeft_ = size_;
    inSpike_ = recovering_ = false;
    first_ = true;
    std::fill(spike_.begin(), spike_.end(), 0);
    stored_ = replayed_ = 0;
    longest_ = 0;
    shortest_ = rate_ / 250;
    interval_ = 0;
    hold_ = saved_ = 0;
    std::fill(raw_.begin(), raw_.end(), 0);
    std::fill(diff_.begin(), diff_.end(), 0);
    pos_ = 0;
}

// The oldest difference in the ring jumps past the threshold and a later one jumps back.
bool CPaceMaker::spikeEnds(int p) const
{
    const int a0 = diff_[(p + 1) % ringLength_];
    if (std::abs(a0) <= kThreshold || ringLength_ < 2)
        return false;
    for (int i = 0; i <= ringLength_ - 2; ++i) {
        const int d = diff_[(p + 2 + i) % ringLength_];
        if (std::abs(d) > kThreshold && (d > 0) != (a0 > 0))
            return true;
    }
    return false;
}

int CPaceMaker::Remove(int x)
{
    if (ringLength_ < 1) // below 250 samples/s a spike cannot be told from the signal
        return x;
    const int p = (pos_ + 1) % ringLength_;
    diff_[p] = x - raw_[pos_];
    pos_ = p;
    const int old = raw_[p];
    raw_[p] = x;
    if (inSpike_) {
        if (--holdLeft_ == 0)
            inSpike_ = false;
        saved_ = old;
        return hold_;
    }
    if (spikeEnds(p)) {
        inSpike_ = true;
        holdLeft_ = size_;
        hold_ = old;
    }
    return old;
}

int CPaceMaker::Recover(int y)
{
    if (inSpike_) {
        if (holdLeft_ == size_) {
            recovering_ = true;
            stored_ = replayed_ = 0;
            blankLeft_ = blank_;
        } else if (stored_ < static_cast<int>(spike_.size())) {
            spike_[stored_++] = saved_;
        }
    }
    if (recovering_ && blankLeft_ > 0)
        --blankLeft_;
    int result = y;
    if (blankLeft_ == 0) {
        recovering_ = false;
        if (replayed_ < stored_)
            result = spike_[replayed_++];
    }
    if (replayed_ == 1) {
        if (first_) {
            first_ = false;
        } else if (longest_ == 0) {
            // The first measured interval is both extremes; the start value of shortest
            // (4 ms) is no interval and would pin it below every real one.
            longest_ = shortest_ = interval_;
        } else {
            longest_ = std::max(longest_, interval_);
            shortest_ = std::min(shortest_, interval_);
        }
        interval_ = 0;
    } else {
        ++interval_;
    }
    return result;
}

int CPaceMaker::GetSpikes() const
{
    return replayed_ > 0 && replayed_ < size_ / 3 ? spike_[replayed_ - 1] : 0;
}

int CPaceMaker::Type() const
{
    if (longest_ == 0)
        return 0;
    return longest_ > 3 * shortest_ ? 2 : 1;
}

} // namespace corvana
