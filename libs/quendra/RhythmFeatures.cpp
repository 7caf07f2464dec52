#include "libs/quendra/RhythmFeatures.h"

#include "libs/quendra/SignalFilter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace corvana::quendra {

namespace {

using BeatKind = AnalysisResult::BeatKind;

constexpr int kBigeminyPremature = 3;

bool alternatesWithVentricular(const std::vector<AnalysisResult::Beat>& beats)
{
    int run = 0;
    for (std::size_t k = 1; k < beats.size(); ++k) {
        const bool pair = beats[k].kind == BeatKind::VentricularPremature && beats[k - 1].kind == BeatKind::Dominant;
        if (pair) {
            if (++run >= kBigeminyPremature)
                return true;
            ++k; // the next pair starts with the following normal beat
        } else {
            run = 0;
        }
    }
    return false;
}

} // namespace

RhythmFeatures RhythmFeatures::from(const std::vector<AnalysisResult::Beat>& beats, int rate)
{
    RhythmFeatures f;
    f.beats = static_cast<int>(beats.size());
    std::vector<double> rr, dominantRr;
    for (std::size_t k = 1; k < beats.size(); ++k) {
        rr.push_back(msOf(beats[k].sample - beats[k - 1].sample, rate));
        if (beats[k].kind == BeatKind::Dominant && beats[k - 1].kind == BeatKind::Dominant)
            dominantRr.push_back(rr.back());
    }
    for (const AnalysisResult::Beat& beat : beats) {
        f.supraventricularPremature += beat.kind == BeatKind::SupraventricularPremature;
        f.ventricularPremature += beat.kind == BeatKind::VentricularPremature;
    }
    f.bigeminy = alternatesWithVentricular(beats);
    if (rr.empty())
        return f;
    f.meanRrMs = std::accumulate(rr.begin(), rr.end(), 0.0) / static_cast<double>(rr.size());
    if (!dominantRr.empty()) {
        const auto [shortest, longest] = std::minmax_element(dominantRr.begin(), dominantRr.end());
        f.rrRangeMs = *longest - *shortest;
    }
    double changes = 0.0;
    for (std::size_t k = 1; k < rr.size(); ++k)
        changes += std::abs(rr[k] - rr[k - 1]);
    if (rr.size() > 1)
        f.successiveShare = changes / static_cast<double>(rr.size() - 1) / f.meanRrMs;
    return f;
}

} // namespace corvana::quendra
