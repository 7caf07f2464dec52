#pragma once

#include "ecgtools/util/EcgBatch.h"
#include "tests/support/SyntheticEcg.h"

#include <array>
#include <cmath>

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

} // namespace corvana::test
