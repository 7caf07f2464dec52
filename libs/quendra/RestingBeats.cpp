#include "libs/quendra/RestingBeats.h"

#include "libs/quendra/BaselineCorrector.h"
#include "libs/quendra/BeatDetector.h"
#include "libs/quendra/MedianBeatBuilder.h"
#include "libs/quendra/SignalFilter.h"
#include "libs/quendra/WaveDelineator.h"

#include <algorithm>

namespace corvana::quendra {

namespace {

// A first median beat is made on a high-passed copy only to find where the PR segment lies.
constexpr double kRoughHighPassHz = 0.5;
// The isoelectric knot of a beat: its level over 16 ms ending 10 ms before the QRS onset.
constexpr double kKnotBeforeQrsMs = 18.0;
constexpr double kKnotHalfWidthMs = 8.0;
// The medians' zero: their level over the last 8 ms before the QRS onset.
constexpr double kZeroSpanMs = 8.0;
constexpr double kShortestRecordMs = 2000.0;

LeadBeats toMicrovolts(const LeadSignals& data, std::size_t length)
{
    LeadBeats leads;
    for (int lead = 0; lead < kLeadCount; ++lead)
        leads[lead].assign(data[lead].begin(), data[lead].begin() + static_cast<std::ptrdiff_t>(length));
    return leads;
}

void zeroAtQrsOnset(LeadBeats& medians, int qrsOnset, int rate)
{
    const int from = std::max(0, qrsOnset - samplesIn(kZeroSpanMs, rate));
    for (std::vector<double>& beat : medians) {
        double level = 0.0;
        for (int i = from; i <= qrsOnset; ++i)
            level += beat[i];
        level /= qrsOnset - from + 1;
        for (double& v : beat)
            v -= level;
    }
}

} // namespace

RestingBeats RestingBeats::from(const LeadSignals& data, int rate)
{
    RestingBeats out;
    std::size_t length = data[I].size();
    for (const auto& lead : data)
        length = std::min(length, lead.size());
    if (rate <= 0 || static_cast<double>(length) < kShortestRecordMs * rate / 1000.0) {
        out.problem = "recording too short";
        return out;
    }
    const LeadBeats raw = toMicrovolts(data, length);
    const std::vector<int> fiducials = BeatDetector::detect(raw, rate);
    LeadBeats rough;
    for (int lead = 0; lead < kLeadCount; ++lead)
        rough[lead] = SignalFilter::highPass(raw[lead], rate, kRoughHighPassHz);
    const MedianBeatBuilder builder(rate);
    MedianBeats first = builder.build(rough, fiducials);
    if (first.beats[I].empty()) {
        out.problem = "no whole beat in the recording";
        return out;
    }
    out.offset = first.offset;
    out.detected = std::move(first.detected);
    out.averaged = first.averaged;
    for (std::size_t k = 1; k < out.detected.size(); ++k)
        out.rrMs.push_back(msOf(out.detected[k].sample - out.detected[k - 1].sample, rate));
    out.rrSamples = out.rrMs.empty() ? builder.length() : SignalFilter::median(out.rrMs) * rate / 1000.0;

    const WaveDelineator delineator(rate, out.offset, out.rrSamples);
    const int knotShift = delineator.qrsOnset(first.beats) - out.offset - samplesIn(kKnotBeforeQrsMs, rate);
    std::vector<int> knots;
    for (const AnalysisResult::Beat& beat : out.detected)
        knots.push_back(beat.sample + knotShift);
    for (int lead = 0; lead < kLeadCount; ++lead)
        out.signals[lead] = BaselineCorrector::correct(raw[lead], knots, samplesIn(kKnotHalfWidthMs, rate));
    out.medians = builder.medians(out.signals, out.detected);
    zeroAtQrsOnset(out.medians, delineator.qrsOnset(out.medians), rate);
    return out;
}

} // namespace corvana::quendra
