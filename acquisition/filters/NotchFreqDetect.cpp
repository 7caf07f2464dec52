#include "acquisition/filters/NotchFreqDetect.h"

#include "acquisition/filters/CNotchFilter.h"

#include <cstddef>
#include <vector>

namespace corvana {

namespace {
constexpr double kQuality = 40.0;
constexpr double kSearchHalfWidthHz = 0.5;
constexpr double kResolutionHz = 0.0001;
}

double NotchDiv(double hz, const double* data, int n, int rate)
{
    const long long half = n / 2;
    const long long quarter = n / 4;
    const long long from = half - quarter;
    const long long to = half + quarter; // exclusive
    if (to <= from)
        return 0.0;
    CNotchFilter notch(hz, rate, kQuality);
    std::vector<double> middle;
    middle.reserve(static_cast<std::size_t>(to - from));
    for (long long i = 0; i < to; ++i) {
        const double y = notch.Filter(data[i]);
        if (i >= from)
            middle.push_back(y);
    }
    double sum = 0.0;
    for (double v : middle)
        sum += v;
    // The mean of the values summed (half the record can be one more than 2 x quarter).
    const double mean = sum / static_cast<double>(middle.size());
    double energy = 0.0;
    for (double v : middle)
        energy += (v - mean) * (v - mean);
    return energy;
}

double NotchFreqDetect(const double* data, int n, int nominalHz, int rate)
{
    double lo = nominalHz - kSearchHalfWidthHz;
    double hi = nominalHz + kSearchHalfWidthHz;
    double eLo = NotchDiv(lo, data, n, rate);
    double eHi = NotchDiv(hi, data, n, rate);
    // Move the worse end a quarter of the way in until the interval is narrow enough.
    while (hi - lo > kResolutionHz) {
        const double step = (hi - lo) / 4.0;
        if (eHi > eLo) {
            hi -= step;
            eHi = NotchDiv(hi, data, n, rate);
        } else {
            lo += step;
            eLo = NotchDiv(lo, data, n, rate);
        }
    }
    return lo + (hi - lo) / 2.0;
}

void PostProcess(int channels, double** data, int n, int nominalHz, int rate)
{
    if (channels < 1 || n < 1)
        return;
    const double hz = NotchFreqDetect(data[channels == 1 ? 0 : 1], n, nominalHz, rate);
    CNotchFilter notch(hz, rate, kQuality);
    for (int ch = 0; ch < channels; ++ch) {
        // Each lead starts from rest: state carried over would leak the previous lead's
        // level into this one's start. Forward and backward of one lead stay continuous.
        notch.Init(hz, rate, kQuality);
        double* x = data[ch];
        for (int i = 0; i < n; ++i)
            x[i] = notch.Filter(x[i]);
        for (int i = n - 1; i >= 0; --i)
            x[i] = notch.Filter(x[i]);
    }
}

} // namespace corvana
