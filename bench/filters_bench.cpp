// One channel through the live filter chain at 500 samples/s, in the chain's order:
// high-pass, mains comb, low-pass, muscle smoother. Items are samples.
#include "acquisition/filters/CMultiChannelHighpass.h"
#include "acquisition/filters/CMultiChannelLowpass2.h"
#include "acquisition/filters/CMultiChannelSmoothEx.h"
#include "acquisition/filters/CVarnMultiNotchFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace corvana {

namespace {

constexpr int kRate = 500;
constexpr double kHighpassHz = 0.5;
constexpr double kLowpassHz = 40.0;

// Ten seconds of a 1.2 Hz "beat" with a narrow spike per period, slow wander and mains.
std::vector<int16_t> makeInput(int mainsHz)
{
    std::vector<int16_t> v(10 * kRate);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double beatPhase = std::fmod(t * 1.2, 1.0);
        const double qrs = 1500.0 * std::exp(-std::pow((beatPhase - 0.3) / 0.012, 2));
        const double wander = 400.0 * std::sin(2.0 * std::numbers::pi * 0.3 * t);
        const double mains = 200.0 * std::sin(2.0 * std::numbers::pi * mainsHz * t);
        v[i] = static_cast<int16_t>(qrs + wander + mains);
    }
    return v;
}

void chain(benchmark::State& state, int mainsHz)
{
    const std::vector<int16_t> input = makeInput(mainsHz);
    CMultiChannelHighpass highpass(kHighpassHz, kRate, 1);
    CVarnMultiNotchFilter mains(mainsHz, kRate, 1);
    CMultiChannelLowpass2 lowpass(kLowpassHz, kRate, 1);
    CMultiChannelSmoothEx smoother(kRate, 1, true);
    std::size_t i = 0;
    for (auto _ : state) {
        int16_t sample = input[i];
        highpass.Filter(&sample);
        mains.Filter(&sample);
        lowpass.Filter(&sample);
        smoother.Smooth(&sample);
        benchmark::DoNotOptimize(sample);
        i = i + 1 == input.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FilterChain50HzMains(benchmark::State& state)
{
    chain(state, 50);
}

// 60 Hz mains at 500 samples/s takes the up-sampled comb path (24 comb steps per sample).
void BM_FilterChain60HzMains(benchmark::State& state)
{
    chain(state, 60);
}

} // namespace

BENCHMARK(BM_FilterChain50HzMains);
BENCHMARK(BM_FilterChain60HzMains);

} // namespace corvana
