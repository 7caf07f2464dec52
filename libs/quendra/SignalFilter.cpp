#include "libs/quendra/SignalFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvana::quendra {

namespace {

// One biquad section (direct form I), coefficients normalised by a0.
struct Biquad
{
    double b0, b1, b2, a1, a2;

    std::vector<double> run(const std::vector<double>& x) const
    {
        std::vector<double> y(x.size());
        // Start settled on the first value, so a signal that does not begin at zero rings less.
        double x1 = x.empty() ? 0.0 : x.front(), x2 = x1;
        const double gain = (b0 + b1 + b2) / (1.0 + a1 + a2);
        double y1 = std::isfinite(gain) ? x1 * gain : 0.0, y2 = y1;
        for (std::size_t n = 0; n < x.size(); ++n) {
            const double v = b0 * x[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x[n];
            y2 = y1;
            y1 = v;
            y[n] = v;
        }
        return y;
    }
};

// Bilinear-transform Butterworth sections (Q = 1/sqrt 2), as in the audio-EQ cookbook.
Biquad butterworth(double rate, double cutoffHz, bool highPass)
{
    const double w = 2.0 * std::numbers::pi * cutoffHz / rate;
    const double alpha = std::sin(w) / std::numbers::sqrt2;
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double k = highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
    const double b1 = highPass ? -(1.0 + c) : 1.0 - c;
    return {k / a0, b1 / a0, k / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

std::vector<double> runBothWays(const std::vector<double>& x, const Biquad& f, std::size_t pad)
{
    const std::size_t n = x.size();
    pad = std::min(pad, n > 1 ? n - 1 : 0);
    // Odd reflection about the end values keeps the slope continuous at the edges.
    std::vector<double> padded;
    padded.reserve(n + 2 * pad);
    for (std::size_t i = pad; i > 0; --i)
        padded.push_back(2.0 * x.front() - x[i]);
    padded.insert(padded.end(), x.begin(), x.end());
    for (std::size_t i = 1; i <= pad; ++i)
        padded.push_back(2.0 * x.back() - x[n - 1 - i]);
    std::vector<double> y = f.run(padded);
    std::reverse(y.begin(), y.end());
    y = f.run(y);
    std::reverse(y.begin(), y.end());
    return {y.begin() + static_cast<std::ptrdiff_t>(pad), y.begin() + static_cast<std::ptrdiff_t>(pad + n)};
}

std::vector<double> filterBothWays(const std::vector<double>& x, double rate, double cutoffHz, bool highPass)
{
    if (x.empty() || cutoffHz <= 0.0 || cutoffHz >= rate / 2.0)
        return x;
    const auto pad = static_cast<std::size_t>(3.0 * rate / cutoffHz);
    return runBothWays(x, butterworth(rate, cutoffHz, highPass), pad);
}

} // namespace

std::vector<double> SignalFilter::lowPass(const std::vector<double>& x, double rate, double cutoffHz)
{
    return filterBothWays(x, rate, cutoffHz, false);
}

std::vector<double> SignalFilter::highPass(const std::vector<double>& x, double rate, double cutoffHz)
{
    return filterBothWays(x, rate, cutoffHz, true);
}

std::vector<double> SignalFilter::movingAverage(const std::vector<double>& x, int width)
{
    const auto n = static_cast<std::ptrdiff_t>(x.size());
    const std::ptrdiff_t half = std::max(width, 1) / 2;
    std::vector<double> sums(x.size() + 1, 0.0);
    for (std::ptrdiff_t i = 0; i < n; ++i)
        sums[static_cast<std::size_t>(i + 1)] = sums[static_cast<std::size_t>(i)] + x[static_cast<std::size_t>(i)];
    std::vector<double> y(x.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, i - half);
        const std::ptrdiff_t to = std::min(n, i + half + 1);
        y[static_cast<std::size_t>(i)] =
            (sums[static_cast<std::size_t>(to)] - sums[static_cast<std::size_t>(from)]) / static_cast<double>(to - from);
    }
    return y;
}

std::vector<double> SignalFilter::derivative(const std::vector<double>& x)
{
    std::vector<double> d(x.size(), 0.0);
    for (std::size_t i = 1; i + 1 < x.size(); ++i)
        d[i] = (x[i + 1] - x[i - 1]) / 2.0;
    if (x.size() > 1) {
        d.front() = x[1] - x[0];
        d.back() = x[x.size() - 1] - x[x.size() - 2];
    }
    return d;
}

double SignalFilter::median(std::vector<double> values)
{
    return quantile(std::move(values), 0.5);
}

double SignalFilter::quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    const auto k = static_cast<std::size_t>(std::lround(std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1)));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

int samplesIn(double ms, int rate)
{
    return static_cast<int>(std::lround(ms * rate / 1000.0));
}

double msOf(double samples, int rate)
{
    return samples * 1000.0 / rate;
}

} // namespace corvana::quendra
