// The live chain's comb, smoother and low-pass are written for speed (no divisions for ring
// indexes, constant divisors, inlined steps). These plain models follow the algorithms step
// by step, with modulo indexing and nothing precomputed; the filters must match them sample
// for sample.
#include "acquisition/filters/CBaseNotchFilter.h"
#include "acquisition/filters/CSmoothFilter.h"
#include "acquisition/filters/CVarnNotchFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace corvana {

namespace {

int wrapIndex(int i, int length)
{
    return ((i % length) + length) % length;
}

struct CombModel
{
    int c, m, k, d, n;
    std::vector<int> ring, acc;
    int w = 0, r = 0;

    CombModel(int mains, int rate)
        : c(mains == 50 ? rate : rate * 5 / 6), m(c / 50), k(2 * c / m), d(3 * c / 4 - c / 100),
          n(c + c / 2), ring(n + 1, 0), acc(m + 1, 0)
    {}

    int back(int lag) const { return ring[wrapIndex(w - lag, n + 1)]; }

    int filter(int x)
    {
        ring[w] = x;
        acc[r] = back(c / 2) + x - back(c) - back(n) + acc[wrapIndex(r - m, m + 1)];
        const int out = back(d) - acc[r] / k;
        w = w >= n ? 0 : w + 1;
        r = r >= m ? 0 : r + 1;
        return out;
    }
};

struct UpSamplerModel
{
    double step;
    double last = 0.0, position = 0.0;
    std::vector<int16_t> out;

    UpSamplerModel(int in, int outRate) : step(static_cast<double>(in) / outRate) {}

    const std::vector<int16_t>& feed(int16_t x)
    {
        out.clear();
        const double p = position;
        if (p < 0.999999) {
            double f = p;
            for (; f < 0.999999; f += step)
                out.push_back(static_cast<int16_t>(static_cast<int>((x - last) / (1 - p) * (f - p) + last)));
            position = f - 1;
        } else {
            position = p - 1;
        }
        last = x;
        return out;
    }
};

// Up-sampler feeding interleaved combs; the first filtered value is the result.
struct ResamplingCombModel
{
    UpSamplerModel up;
    std::vector<CombModel> combs;
    std::size_t next = 0;

    ResamplingCombModel(int rate, int upRate, int combCount)
        : up(rate, upRate), combs(combCount, CombModel(50, 500))
    {}

    int16_t filter(int x)
    {
        int16_t first = 0;
        bool any = false;
        for (int16_t v : up.feed(static_cast<int16_t>(x))) {
            const auto y = static_cast<int16_t>(combs[next].filter(v));
            next = (next + 1) % combs.size();
            if (!any)
                first = y;
            any = true;
        }
        return first;
    }
};

// Butterworth low-pass section, designed and run as written, without the library's biquad.
struct LowpassModel
{
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    LowpassModel(double corner, int rate)
    {
        const double k = std::tan(3.141592653589793 * corner / rate);
        const double c = 1.0 / (k * k);
        const double s = 1.4142135623730951 / k;
        const double d = c + s + 1.0;
        b0 = 1.0 / d;
        b1 = 2.0 / d;
        b2 = 1.0 / d;
        a1 = -2.0 * (c - 1.0) / d;
        a2 = (c - s + 1.0) / d;
    }

    int filter(int x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<int>(y);
    }
};

struct SmootherModel
{
    int n, d;
    std::array<int, 9> widths;
    std::vector<int> raw, low, res;
    int w = 0;
    long long count = 0;
    double total = 0.0, recent = 0.0;
    LowpassModel lowpass;
    std::array<int, 10> chosen{}; // how often each busyness rank was taken, busiest first

    SmootherModel(int fs, double corner)
        : n(fs * 30 / 1000), d(fs * 9 / 1000),
          widths{fs / 1000,     fs / 500,      3 * fs / 1000, fs / 250,     fs / 200,
                 6 * fs / 1000, 7 * fs / 1000, fs / 125,      9 * fs / 1000},
          raw(n, 0), low(n, 0), res(n, 0), lowpass(corner, fs)
    {}

    int at(int i) const { return wrapIndex(i, n); }

    int halfWidth()
    {
        static constexpr double ratios[] = {4.0, 3.5, 3.0, 2.6, 2.2, 1.8, 1.5, 1.2, 1.0};
        for (int rank = 0; rank < 9; ++rank) {
            if (recent > ratios[rank] * n * total / count) {
                ++chosen[rank];
                return rank == 0 ? 0 : widths[rank - 1];
            }
        }
        ++chosen[9];
        return widths[8];
    }

    int smooth(int x)
    {
        raw[w] = x;
        low[w] = lowpass.filter(x);
        const int old = res[w];
        res[w] = raw[at(w - d)] - low[w];
        ++count;
        total += std::abs(res[w]);
        recent += std::abs(res[w]) - std::abs(old);
        const int t = at(w + n / 2);
        const int m = halfWidth();
        int average;
        if (m == 0) {
            average = (2 * res[t] + res[at(t - 1)] + res[at(t + 1)]) / 4;
        } else {
            int sum = 0;
            for (int i = t - m; i <= t + m; ++i)
                sum += res[at(i)];
            average = sum / (2 * m + 1);
        }
        w = at(w + 1);
        return average + low[t];
    }
};

// Noise whose level jumps every 40 ms over three decades, with a narrow complex now and
// then: the smoother's busyness ratio sweeps through every rank, the comb sees full-scale
// steps.
std::vector<int> restlessSignal(int rate, int seconds, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> decades(0.0, 3.0);
    const int block = rate * 40 / 1000;
    std::vector<int> x(static_cast<std::size_t>(rate * seconds));
    double level = 1.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (i % block == 0)
            level = std::pow(10.0, decades(rng));
        double v = level * unit(rng) + 2000.0 * std::sin(static_cast<double>(i) * 0.003);
        const auto inBeat = static_cast<int>(i % static_cast<std::size_t>(rate)) - rate / 2;
        if (std::abs(inBeat) < rate / 100)
            v += 8000.0 * (1.0 - std::abs(inBeat) / (rate / 100.0));
        x[i] = static_cast<int>(std::clamp(v, -32768.0, 32767.0));
    }
    return x;
}

struct CombCase
{
    int mains, rate;
};

class CombAgainstModel : public testing::TestWithParam<CombCase>
{};

TEST_P(CombAgainstModel, SameOutputSampleForSample)
{
    // 1010 samples/s gives a comb weighing 101 samples, 1000 at 60 Hz one of 104.
    const auto& c = GetParam();
    CBaseNotchFilter comb(c.mains, c.rate);
    CombModel model(c.mains, c.rate);
    ASSERT_EQ(comb.weightSum(), model.k);
    for (int x : restlessSignal(c.rate, 8, 11))
        ASSERT_EQ(comb.Filter(x), model.filter(x));
}

INSTANTIATE_TEST_SUITE_P(Designs, CombAgainstModel,
                         testing::Values(CombCase{50, 500}, CombCase{60, 600}, CombCase{50, 1010},
                                         CombCase{60, 1000}),
                         [](const auto& info) {
                             return std::to_string(info.param.mains) + "Hz_at_"
                                 + std::to_string(info.param.rate);
                         });

struct ResamplingCase
{
    int rate, upRate, combs;
};

class ResamplingAgainstModel : public testing::TestWithParam<ResamplingCase>
{};

TEST_P(ResamplingAgainstModel, ReturnsTheFirstFilteredUpSample)
{
    // 60 Hz mains: the rate is up-sampled, every up-sample runs through its comb in turn,
    // and the value for the input's own instant comes back.
    const auto& c = GetParam();
    CVarnNotchFilter filter(60, c.rate);
    ASSERT_TRUE(filter.resampling());
    ResamplingCombModel model(c.rate, c.upRate, c.combs);
    for (int x : restlessSignal(c.rate, 4, 12))
        ASSERT_EQ(filter.Filter(x), model.filter(x));
}

INSTANTIATE_TEST_SUITE_P(Rates, ResamplingAgainstModel,
                         testing::Values(ResamplingCase{500, 12000, 20},
                                         ResamplingCase{1000, 12600, 21}),
                         [](const auto& info) { return "at_" + std::to_string(info.param.rate); });

struct SmootherCase
{
    int rate;
    double corner;
};

void PrintTo(const SmootherCase& c, std::ostream* os)
{
    *os << c.corner << " Hz corner at " << c.rate;
}

class SmootherAgainstModel : public testing::TestWithParam<SmootherCase>
{};

TEST_P(SmootherAgainstModel, SameOutputSampleForSample)
{
    const auto& c = GetParam();
    CSmoothFilter smoother(c.rate, c.corner);
    SmootherModel model(c.rate, c.corner);
    for (int x : restlessSignal(c.rate, 20, 13))
        ASSERT_EQ(smoother.Smooth(x), model.smooth(x));
    for (int rank = 0; rank < 10; ++rank)
        EXPECT_GT(model.chosen[rank], 0) << "busyness rank " << rank << " never reached";
}

INSTANTIATE_TEST_SUITE_P(Rates, SmootherAgainstModel,
                         testing::Values(SmootherCase{500, 10.0}, SmootherCase{500, 25.0},
                                         SmootherCase{1000, 10.0}),
                         [](const auto& info) {
                             return "at_" + std::to_string(info.param.rate) + "_corner_"
                                 + std::to_string(static_cast<int>(info.param.corner));
                         });

} // namespace

} // namespace corvana
