#pragma once

#include "ecgtools/realtime/NSECGRealTimeController.h"
#include "tests/support/SyntheticEcg.h"

#include <cmath>
#include <cstddef>

namespace corvana::test {

// A 12-lead P-QRS-T ECG at a fixed heart rate with the synthetic beat as lead II. Lead I is a
// scaled copy; III, aVR, aVL and aVF follow by Einthoven and Goldberger; V1 to V6 grow from a
// deep S to a tall R.
class SyntheticTwelveLeadEcg
{
public:
    explicit SyntheticTwelveLeadEcg(double rate = 660, double bpm = 75)
        : m_rate(rate)
        , m_beat(60.0 / bpm)
    {
    }

    // The next count samples of each lead, in micro-volts.
    NSECGRealTimeController::Batch next(size_t count)
    {
        NSECGRealTimeController::Batch batch(12);
        for (size_t i = 0; i < count; ++i, ++m_n) {
            const double t = std::fmod(static_cast<double>(m_n) / m_rate, m_beat) - 0.3;
            const double ii = syntheticBeatUv(t * 1000.0);
            const double lead1 = 0.6 * ii;
            const double values[12] = {lead1, ii, ii - lead1, -(lead1 + ii) / 2, lead1 - ii / 2, ii - lead1 / 2,
                                       -0.6 * ii, -0.2 * ii, 0.4 * ii, 0.9 * ii, 1.1 * ii, 0.8 * ii};
            for (size_t k = 0; k < 12; ++k)
                batch[k].push_back(static_cast<float>(std::round(values[k])));
        }
        return batch;
    }

private:
    double m_rate;
    double m_beat;
    size_t m_n = 0;
};

} // namespace corvana::test
