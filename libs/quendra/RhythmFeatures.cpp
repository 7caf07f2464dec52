#include "libs/quendra/RhythmFeatures.h"

#include "libs/quendra/SignalFilter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace corvana::quendra {

namespace {

using BeatKind = AnalysisResult::BeatKind;

constexpr int kBigeminyPremature = 3;
// The intervals around premature beats add up to whole normal intervals within this share of one.
constexpr double kMadeUpShare = 0.1;
// Fewer beat-to-beat changes than this tell nothing about irregularity.
constexpr std::size_t kFewestChanges = 3;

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

bool premature(const AnalysisResult::Beat& beat)
{
    return beat.kind == BeatKind::SupraventricularPremature || beat.kind == BeatKind::VentricularPremature;
}

// rr[k] lies between beats k and k + 1. Marks the intervals around each run of premature beats
// whose sum is a whole number of normal intervals: an interpolated beat, or a premature beat and
// its compensatory pause. Fibrillation's short intervals seldom add up so.
std::vector<bool> madeUpFor(const std::vector<AnalysisResult::Beat>& beats, const std::vector<double>& rr,
                            double normalRr)
{
    std::vector<bool> aside(rr.size(), false);
    for (std::size_t k = 1; k < rr.size(); ++k) {
        if (!premature(beats[k]))
            continue;
        std::size_t last = k;
        while (last + 1 < rr.size() && premature(beats[last + 1]))
            ++last;
        const double sum = std::accumulate(rr.begin() + static_cast<std::ptrdiff_t>(k - 1),
                                           rr.begin() + static_cast<std::ptrdiff_t>(last + 1), 0.0);
        const double whole = std::round(sum / normalRr);
        if (whole >= 1.0 && std::abs(sum - whole * normalRr) <= kMadeUpShare * normalRr)
            std::fill(aside.begin() + static_cast<std::ptrdiff_t>(k - 1), aside.begin() + static_cast<std::ptrdiff_t>(last + 1), true);
        k = last;
    }
    return aside;
}

// Normalised RMSSD and median change over the neighbouring intervals that are both kept.
void measureChanges(const std::vector<double>& rr, const std::vector<bool>& aside, RhythmFeatures& f)
{
    std::vector<double> changes, kept;
    for (std::size_t k = 0; k < rr.size(); ++k) {
        if (aside[k])
            continue;
        kept.push_back(rr[k]);
        if (k > 0 && !aside[k - 1])
            changes.push_back(std::abs(rr[k] - rr[k - 1]));
    }
    if (changes.size() < kFewestChanges)
        return;
    const double squares = std::inner_product(changes.begin(), changes.end(), changes.begin(), 0.0);
    const double mean = std::accumulate(kept.begin(), kept.end(), 0.0) / static_cast<double>(kept.size());
    f.irregularity = std::sqrt(squares / static_cast<double>(changes.size())) / mean;
    f.typicalChange = SignalFilter::median(changes) / SignalFilter::median(kept);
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
    const double normalRr = SignalFilter::median(dominantRr.empty() ? rr : dominantRr);
    measureChanges(rr, madeUpFor(beats, rr, normalRr), f);
    return f;
}

} // namespace corvana::quendra
