#include "libs/quendra/BeatDetector.h"

#include "libs/quendra/SignalFilter.h"

#include <algorithm>
#include <cmath>

namespace corvana::quendra {

namespace {

constexpr double kEnergyBandHz = 30.0;
constexpr double kIntegrationMs = 100.0;
// No two QRS complexes closer than this (a rate of 300/min).
constexpr double kRefractoryMs = 200.0;
// Within this span of a larger complex, a peak under half its height is its T wave
// (the Pan-Tompkins rule).
constexpr double kTWaveSpanMs = 360.0;
constexpr double kTWaveRatio = 0.5;
// Peaks above this share of the largest set the typical QRS height; a beat must reach the
// second share of that height.
constexpr double kStrongShare = 0.25;
constexpr double kBeatShare = 0.35;

std::vector<int> localMaxima(const std::vector<double>& s)
{
    std::vector<int> peaks;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        if (s[i] >= s[i - 1] && s[i] > s[i + 1])
            peaks.push_back(static_cast<int>(i));
    }
    return peaks;
}

// Accepts peaks from the highest down, refusing those inside a larger peak's refractory
// span or T-wave span.
std::vector<int> separatedPeaks(const std::vector<double>& s, std::vector<int> peaks, int rate)
{
    std::sort(peaks.begin(), peaks.end(), [&s](int a, int b) { return s[a] > s[b]; });
    const int refractory = samplesIn(kRefractoryMs, rate);
    const int tSpan = samplesIn(kTWaveSpanMs, rate);
    std::vector<int> accepted;
    for (int p : peaks) {
        const double h = s[p];
        const bool shadowed = std::any_of(accepted.begin(), accepted.end(), [&](int q) {
            const int gap = std::abs(p - q);
            return gap < refractory || (gap < tSpan && h < kTWaveRatio * s[q]);
        });
        if (!shadowed)
            accepted.push_back(p);
    }
    return accepted;
}

} // namespace

std::vector<double> BeatDetector::qrsEnergy(const LeadBeats& leads, int rate)
{
    const std::size_t n = leads[I].size();
    std::vector<double> energy(n, 0.0);
    for (int lead : kIndependentLeads) {
        const std::vector<double> d = SignalFilter::derivative(SignalFilter::lowPass(leads[lead], rate, kEnergyBandHz));
        for (std::size_t i = 0; i < n && i < d.size(); ++i)
            energy[i] += d[i] * d[i];
    }
    for (double& e : energy)
        e = std::sqrt(e);
    return SignalFilter::movingAverage(energy, samplesIn(kIntegrationMs, rate));
}

std::vector<int> BeatDetector::detect(const LeadBeats& leads, int rate)
{
    const std::vector<double> s = qrsEnergy(leads, rate);
    std::vector<int> peaks = separatedPeaks(s, localMaxima(s), rate);
    if (peaks.empty())
        return {};
    const double highest = s[peaks.front()];
    std::vector<double> strong;
    for (int p : peaks) {
        if (s[p] >= kStrongShare * highest)
            strong.push_back(s[p]);
    }
    const double threshold = kBeatShare * SignalFilter::median(strong);
    std::erase_if(peaks, [&](int p) { return s[p] < threshold; });
    std::sort(peaks.begin(), peaks.end());
    return peaks;
}

} // namespace corvana::quendra
