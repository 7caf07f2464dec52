#pragma once

#include "ecgtools/realtime/NSECGRealTimeController.h"

#include <cmath>
#include <cstddef>

namespace corvana::test {

// A 12-lead P-QRS-T ECG at a fixed heart rate, made of Gaussian waves per beat (P 0.15 mV,
// Q -0.1, R 1.2, S -0.3, T 0.3 in lead II). Leads I and II are scaled copies; III, aVR, aVL
// and aVF follow from them by Einthoven and Goldberger; V1 to V6 grow from a deep S to a tall R.
class SyntheticEcg
{
public:
    explicit SyntheticEcg(double rate = 660, double bpm = 75)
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
            const double ii = wave(t);
            const double lead1 = 0.6 * ii;
            const double values[12] = {lead1, ii, ii - lead1, -(lead1 + ii) / 2, lead1 - ii / 2, ii - lead1 / 2,
                                       -0.6 * ii, -0.2 * ii, 0.4 * ii, 0.9 * ii, 1.1 * ii, 0.8 * ii};
            for (size_t k = 0; k < 12; ++k)
                batch[k].push_back(static_cast<float>(std::round(values[k])));
        }
        return batch;
    }

private:
    static double gauss(double t, double centre, double width, double microVolts)
    {
        const double d = (t - centre) / width;
        return microVolts * std::exp(-d * d / 2);
    }
    static double wave(double t)
    {
        return gauss(t, -0.18, 0.025, 150) + gauss(t, -0.025, 0.008, -100) + gauss(t, 0, 0.01, 1200)
            + gauss(t, 0.025, 0.008, -300) + gauss(t, 0.25, 0.045, 300);
    }

    double m_rate;
    double m_beat;
    size_t m_n = 0;
};

} // namespace corvana::test
