#pragma once

#include "ecgtools/util/EcgBatch.h"
#include "tests/support/SyntheticEcg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace corvana::test {

// A twelve-lead synthetic ECG (SyntheticEcg.h) at 75 beats/min whose beats with their R peak
// between `from` and `to` seconds carry a per-lead ST shift in micro-volts; every other beat
// has a level ST segment. Whole beats switch, so the episode has no half-shifted beat.
struct STEpisodeEcg
{
    static constexpr double kRRSeconds = 0.8;
    static constexpr double kFirstRSeconds = 0.5;
    // One shift per lead, in lead order.
    using Shifts = std::array<double, 12>;

    static EcgBatch make(int rate, double seconds, double from, double to, const Shifts& shiftUv)
    {
        constexpr double kUnitShiftUv = 1000.0;
        const SyntheticEcg level = makeSyntheticEcg(rate, seconds, kRRSeconds);
        const SyntheticEcg raised = makeSyntheticEcg(rate, seconds, kRRSeconds, kUnitShiftUv);
        EcgBatch ecg;
        for (std::size_t i = 0; i < level.samples.size(); ++i) {
            const double beat = std::round((double(i) / rate - kFirstRSeconds) / kRRSeconds);
            const double r = kFirstRSeconds + beat * kRRSeconds;
            const double plateau = r >= from && r < to ? (raised.samples[i] - level.samples[i]) / kUnitShiftUv : 0.0;
            for (std::size_t lead = 0; lead < ecg.size(); ++lead)
                ecg[lead].push_back(int16_t(std::lround(level.samples[i] + shiftUv[lead] * plateau)));
        }
        return ecg;
    }
};

// Muscle-like noise (white, lightly smoothed) of `rmsUv` on every lead over samples [from, to).
inline void addMuscleNoise(EcgBatch& ecg, std::size_t from, std::size_t to, double rmsUv, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> white(0.0, rmsUv);
    for (auto& lead : ecg) {
        double previous = 0.0;
        for (std::size_t i = from; i < std::min(to, lead.size()); ++i) {
            const double next = white(random);
            const double uv = lead[i] + (next + previous) * std::sqrt(0.5);
            lead[i] = int16_t(std::clamp(std::lround(uv), -32000L, 32000L));
            previous = next;
        }
    }
}

} // namespace corvana::test
