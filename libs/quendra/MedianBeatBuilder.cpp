#include "libs/quendra/MedianBeatBuilder.h"

#include "libs/quendra/BeatDetector.h"
#include "libs/quendra/SignalFilter.h"

#include <algorithm>
#include <cmath>

namespace corvana::quendra {

namespace {

using Beat = AnalysisResult::Beat;
using BeatKind = AnalysisResult::BeatKind;

// Alignment looks at the QRS complex and moves a beat by at most this much.
constexpr double kMatchHalfWidthMs = 80.0;
constexpr double kMaxShiftMs = 30.0;
// Below this correlation with the dominant QRS complex a beat has another shape.
constexpr double kSameShapeCorrelation = 0.8;
// An RR interval shorter than this share of the median makes the beat premature.
constexpr double kPrematureShare = 0.85;
constexpr int kAlignmentPasses = 2;

double medianInPlace(std::vector<double>& v)
{
    const std::size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
    if (v.size() % 2 == 1)
        return v[mid];
    const double upper = v[mid];
    return (upper + *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid))) / 2.0;
}

} // namespace

MedianBeatBuilder::MedianBeatBuilder(int rate)
    : rate_(rate), before_(samplesIn(kBeforeMs, rate)), after_(samplesIn(kAfterMs, rate))
{
}

bool MedianBeatBuilder::fits(int fiducial, std::size_t samples) const
{
    return fiducial - before_ >= 0 && fiducial + after_ < static_cast<int>(samples);
}

LeadBeats MedianBeatBuilder::medianOf(const LeadBeats& leads, const std::vector<int>& fiducials) const
{
    LeadBeats out;
    std::vector<double> column(fiducials.size());
    for (int lead = 0; lead < kLeadCount; ++lead) {
        out[lead].assign(length(), 0.0);
        for (int t = 0; t < length(); ++t) {
            for (std::size_t b = 0; b < fiducials.size(); ++b)
                column[b] = leads[lead][fiducials[b] - before_ + t];
            out[lead][t] = medianInPlace(column);
        }
    }
    return out;
}

double MedianBeatBuilder::align(const LeadBeats& leads, const LeadBeats& templ, int& fiducial) const
{
    const int half = samplesIn(kMatchHalfWidthMs, rate_);
    const int maxShift = samplesIn(kMaxShiftMs, rate_);
    const auto n = static_cast<int>(leads[I].size());
    double best = -2.0;
    int bestShift = 0;
    for (int shift = -maxShift; shift <= maxShift; ++shift) {
        const int centre = fiducial + shift;
        if (centre - half < 0 || centre + half >= n)
            continue;
        double sxy = 0.0, sxx = 0.0, syy = 0.0;
        for (int lead : kIndependentLeads) {
            double mx = 0.0, my = 0.0;
            for (int t = -half; t <= half; ++t) {
                mx += leads[lead][centre + t];
                my += templ[lead][before_ + t];
            }
            mx /= 2 * half + 1;
            my /= 2 * half + 1;
            for (int t = -half; t <= half; ++t) {
                const double x = leads[lead][centre + t] - mx;
                const double y = templ[lead][before_ + t] - my;
                sxy += x * y;
                sxx += x * x;
                syy += y * y;
            }
        }
        const double r = sxx > 0.0 && syy > 0.0 ? sxy / std::sqrt(sxx * syy) : 0.0;
        if (r > best) {
            best = r;
            bestShift = shift;
        }
    }
    fiducial += bestShift;
    return best;
}

void MedianBeatBuilder::classify(std::vector<Beat>& beats, const std::vector<double>& correlations) const
{
    std::vector<double> rr;
    for (std::size_t k = 1; k < beats.size(); ++k)
        rr.push_back(beats[k].sample - beats[k - 1].sample);
    const double medianRr = SignalFilter::median(rr);
    for (std::size_t k = 0; k < beats.size(); ++k) {
        const bool premature = k > 0 && !rr.empty() && rr[k - 1] < kPrematureShare * medianRr;
        const bool sameShape = correlations[k] >= kSameShapeCorrelation;
        if (sameShape)
            beats[k].kind = premature ? BeatKind::SupraventricularPremature : BeatKind::Dominant;
        else
            beats[k].kind = premature ? BeatKind::VentricularPremature : BeatKind::Unused;
    }
}

LeadBeats MedianBeatBuilder::medians(const LeadBeats& leads, const std::vector<Beat>& detected) const
{
    std::vector<int> dominant, whole;
    for (const Beat& beat : detected) {
        if (!fits(beat.sample, leads[I].size()))
            continue;
        whole.push_back(beat.sample);
        if (beat.kind == BeatKind::Dominant)
            dominant.push_back(beat.sample);
    }
    // With no regular beat (every one premature or odd) the whole recording still tells more than nothing.
    return medianOf(leads, dominant.empty() ? whole : dominant);
}

MedianBeats MedianBeatBuilder::build(const LeadBeats& leads, const std::vector<int>& fiducials) const
{
    MedianBeats out;
    out.offset = before_;
    for (int f : fiducials)
        out.detected.push_back({f, BeatKind::Dominant});
    std::vector<int> whole;
    for (int f : fiducials) {
        if (fits(f, leads[I].size()))
            whole.push_back(f);
    }
    if (whole.empty())
        return out;
    LeadBeats templ = medianOf(leads, whole);
    for (int pass = 0; pass < kAlignmentPasses; ++pass) {
        std::vector<double> correlations;
        for (Beat& beat : out.detected)
            correlations.push_back(align(leads, templ, beat.sample));
        classify(out.detected, correlations);
        templ = medians(leads, out.detected);
    }
    out.beats = std::move(templ);
    out.averaged = static_cast<int>(std::count_if(out.detected.begin(), out.detected.end(), [&](const Beat& b) {
        return b.kind == BeatKind::Dominant && fits(b.sample, leads[I].size());
    }));
    return out;
}

} // namespace corvana::quendra
