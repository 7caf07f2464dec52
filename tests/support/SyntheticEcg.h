#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace corvana::test {

// A synthetic lead in micro-volts: Gaussian P, Q, R, S and T waves at a fixed RR interval,
// with an optional ST shift (a smooth plateau from the J point to the T wave).
struct SyntheticEcg
{
    std::vector<double> samples;
    std::vector<std::size_t> rPeaks; // sample index of each R peak

    static constexpr double kPrOffsetMs = -80.0; // isoelectric PR segment, before R
    static constexpr double kStOffsetMs = 100.0; // J point + 60 ms

    // ST level: the ST point against the PR segment of the beat at sample r.
    static double stLevel(const std::vector<double>& x, std::size_t r, int rate)
    {
        return x[r + static_cast<std::size_t>(kStOffsetMs * rate / 1000)]
            - x[r - static_cast<std::size_t>(-kPrOffsetMs * rate / 1000)];
    }
};

// One beat in micro-volts at `ms` from its R peak: Gaussian P, Q, R, S and T waves.
inline double syntheticBeatUv(double ms)
{
    struct Wave
    {
        double atMs, amplitude, widthMs;
    };
    constexpr Wave kWaves[] = {{-170.0, 150.0, 25.0}, {-25.0, -100.0, 8.0}, {0.0, 1200.0, 10.0},
                               {25.0, -250.0, 8.0},   {300.0, 300.0, 45.0}};
    double uv = 0.0;
    for (const auto& w : kWaves) {
        const double z = (ms - w.atMs) / w.widthMs;
        uv += w.amplitude * std::exp(-0.5 * z * z);
    }
    return uv;
}

inline SyntheticEcg makeSyntheticEcg(int rate, double seconds, double rrSeconds,
                                     double stShiftUv = 0.0)
{
    SyntheticEcg ecg;
    const auto n = static_cast<std::size_t>(seconds * rate);
    ecg.samples.assign(n, 0.0);
    const double firstR = 0.5;
    for (double r = firstR; r < seconds - 0.6; r += rrSeconds)
        ecg.rPeaks.push_back(static_cast<std::size_t>(std::lround(r * rate)));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t b : ecg.rPeaks) {
            const double ms = (static_cast<double>(i) - static_cast<double>(b)) * 1000.0 / rate;
            if (ms < -400.0 || ms > 600.0)
                continue;
            ecg.samples[i] += syntheticBeatUv(ms);
            // ST plateau from 40 to 220 ms with smooth 15 ms edges.
            const double up = 1.0 / (1.0 + std::exp(-(ms - 40.0) / 4.0));
            const double down = 1.0 / (1.0 + std::exp((ms - 220.0) / 15.0));
            ecg.samples[i] += stShiftUv * up * down;
        }
    }
    return ecg;
}

} // namespace corvana::test
