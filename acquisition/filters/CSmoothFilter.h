#pragma once

#include "acquisition/filters/CLowpassFilter2.h"

#include <array>
#include <cstdint>
#include <vector>

namespace corvana {

// Muscle-noise smoother for one channel: the part above the low-pass corner is averaged
// over a width that narrows as the last 30 ms get busier than the long-run level, so
// tremor is flattened while a QRS complex keeps its edges.
class CSmoothFilter
{
public:
    CSmoothFilter(int rate, double corner);

    // Clears rings and statistics; the low-pass keeps its state.
    void Init();
    int Smooth(int x);

private:
    int halfWidth() const;
    // Ring index of i, for i within one ring length either side of the ring.
    int at(int i) const { return i < 0 ? i + n_ : (i >= n_ ? i - n_ : i); }

    int rate_;
    int n_; // ring length, 30 ms
    int d_; // residual delay, 9 ms
    std::array<int, 9> widths_{};
    std::vector<int> raw_, low_, res_;
    int w_ = 0;
    int64_t count_ = 0;
    double total_ = 0.0;  // |residual| since Init
    double recent_ = 0.0; // |residual| over the ring
    CLowpassFilter2 lowpass_;
};

} // namespace corvana
