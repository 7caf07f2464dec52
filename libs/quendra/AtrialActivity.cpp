#include "libs/quendra/AtrialActivity.h"

#include "libs/quendra/SignalFilter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvana::quendra {

namespace {

using BeatKind = AnalysisResult::BeatKind;

// The leads where atrial waves are largest.
constexpr int kAtrialLeads[] = {II, aVF, V1};
// A beat's median is subtracted from this share of the interval before it to this share of the one after.
constexpr double kBeforeShare = 0.35;
constexpr double kAfterShare = 0.65;
// Around each QRS centre the remainder is the beats' misfit, not atrial activity.
constexpr double kQrsMisfitMs = 60.0;
constexpr double kWavesFromHz = 4.0;
constexpr double kWavesToHz = 9.0;
constexpr double kNoiseFromHz = 15.0;
constexpr double kNoiseToHz = 40.0;
constexpr double kCycleFromHz = 3.0;
constexpr double kCycleToHz = 15.0;
constexpr double kShortestCycleMs = 160.0;
constexpr double kLongestCycleMs = 360.0;

struct Remainder
{
    LeadBeats leads;         // zero where nothing was subtracted
    std::vector<bool> valid; // atrial activity to measure
};

std::vector<double> bandPass(const std::vector<double>& x, int rate, double fromHz, double toHz)
{
    return SignalFilter::highPass(SignalFilter::lowPass(x, rate, toHz), rate, fromHz);
}

// The samples of beat k that its median covers: from part of the interval before it to part of
// the one after, so that neighbouring beats' spans do not overlap.
std::pair<int, int> medianSpan(const RestingBeats& beats, std::size_t k)
{
    const std::vector<AnalysisResult::Beat>& detected = beats.detected;
    const int at = detected[k].sample;
    const double before = k > 0 ? at - detected[k - 1].sample : beats.rrSamples;
    const double after = k + 1 < detected.size() ? detected[k + 1].sample - at : beats.rrSamples;
    const auto n = static_cast<int>(beats.signals[I].size());
    const auto length = static_cast<int>(beats.medians[I].size());
    return {std::max({0, at - static_cast<int>(kBeforeShare * before), at - beats.offset}),
            std::min({n - 1, at + static_cast<int>(kAfterShare * after), at - beats.offset + length - 1})};
}

// Premature ventricular and odd beats have no median to subtract; their spans stay out.
Remainder subtractMedians(const RestingBeats& beats, int rate)
{
    const auto n = static_cast<int>(beats.signals[I].size());
    Remainder out;
    out.valid.assign(n, false);
    for (int lead : kAtrialLeads)
        out.leads[lead].assign(n, 0.0);
    for (std::size_t k = 0; k < beats.detected.size(); ++k) {
        const AnalysisResult::Beat& beat = beats.detected[k];
        if (beat.kind == BeatKind::VentricularPremature || beat.kind == BeatKind::Unused)
            continue;
        const auto [from, to] = medianSpan(beats, k);
        for (int i = from; i <= to; ++i) {
            for (int lead : kAtrialLeads)
                out.leads[lead][i] = beats.signals[lead][i] - beats.medians[lead][i - beat.sample + beats.offset];
            out.valid[i] = true;
        }
    }
    const int misfit = samplesIn(kQrsMisfitMs, rate);
    for (const AnalysisResult::Beat& beat : beats.detected)
        std::fill(out.valid.begin() + std::clamp(beat.sample - misfit, 0, n),
                  out.valid.begin() + std::clamp(beat.sample + misfit + 1, 0, n), false);
    return out;
}

double rms(const std::vector<double>& x, const std::vector<bool>& valid)
{
    double sum = 0.0;
    int count = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (valid[i]) {
            sum += x[i] * x[i];
            ++count;
        }
    }
    return count ? std::sqrt(sum / count) : 0.0;
}

// The highest correlation of the remainder with itself one atrial cycle later.
double steadiestCycle(const std::vector<double>& x, const std::vector<bool>& valid, int rate)
{
    double best = 0.0;
    const auto n = static_cast<int>(x.size());
    for (int lag = samplesIn(kShortestCycleMs, rate); lag <= samplesIn(kLongestCycleMs, rate); ++lag) {
        double sxy = 0.0, sxx = 0.0, syy = 0.0;
        for (int i = 0; i + lag < n; ++i) {
            if (!valid[i] || !valid[i + lag])
                continue;
            sxy += x[i] * x[i + lag];
            sxx += x[i] * x[i];
            syy += x[i + lag] * x[i + lag];
        }
        if (sxx > 0.0 && syy > 0.0)
            best = std::max(best, sxy / std::sqrt(sxx * syy));
    }
    return best;
}

} // namespace

AtrialActivity AtrialActivity::of(const RestingBeats& beats, int rate)
{
    AtrialActivity out;
    if (beats.detected.empty() || beats.medians[I].empty())
        return out;
    const Remainder remainder = subtractMedians(beats, rate);
    int clearest = kAtrialLeads[0];
    double clearestRatio = -1.0;
    for (int lead : kAtrialLeads) {
        const double waves = rms(bandPass(remainder.leads[lead], rate, kWavesFromHz, kWavesToHz), remainder.valid);
        const double noise = rms(bandPass(remainder.leads[lead], rate, kNoiseFromHz, kNoiseToHz), remainder.valid);
        const double ratio = waves / std::max(noise, 1.0);
        if (ratio > clearestRatio) {
            clearestRatio = ratio;
            clearest = lead;
            out.wavesUv = waves;
            out.noiseUv = noise;
        }
    }
    if (out.wavesUv < kFibrillatoryUv || out.wavesUv < kAboveNoise * out.noiseUv)
        return out; // no waves whose cycle would matter
    const std::vector<double> cycle = bandPass(remainder.leads[clearest], rate, kCycleFromHz, kCycleToHz);
    out.organization = steadiestCycle(cycle, remainder.valid, rate);
    return out;
}

} // namespace corvana::quendra
