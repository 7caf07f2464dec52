#include "libs/quendra/WaveDelineator.h"

#include "libs/quendra/BeatDetector.h"
#include "libs/quendra/SignalFilter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace corvana::quendra {

namespace {

// The shares and spans below were chosen for the smallest spread against the expert marks of
// the Lobachevsky University database (LUDB, tools/rest-eval). The global QRS follows the
// experts' second earliest onset and second latest offset over the leads to within a few ms;
// the conduction statements therefore read the QRS shapes, not its width alone.

// QRS: slopes below 40 Hz. The complex is where the slope stands above a share of its
// peak; it starts and ends where the slope stays within reach of the noise floor for 8 ms.
constexpr double kQrsBandHz = 40.0;
constexpr double kQrsCoreBeforeMs = 100.0;
constexpr double kQrsCoreAfterMs = 150.0;
constexpr double kQrsCoreShare = 0.3;
constexpr double kQrsEdgeShare = 0.01;
constexpr double kQrsEdgeUvPerMs = 0.8;
constexpr double kNoiseQuantile = 0.15;
constexpr double kQuietMs = 8.0;
constexpr double kQrsSearchMs = 150.0;
// Leads whose QRS is this small against the largest do not place the global marks; of
// the others the third earliest onset and third latest offset are taken.
constexpr double kQrsLeadShare = 0.2;
constexpr std::size_t kQrsRank = 2;

// T: the peak between 60 ms after the QRS and the end of the longest QT the rate allows
// (QTc 600 ms); the offset by the trapezium area (Vazquez-Seisdedos et al., 2011) with its
// reference point 200 ms (at most a quarter of the RR interval) after the steepest descent,
// never within 100 ms of the next beat.
constexpr double kTBandHz = 10;
constexpr double kTAfterQrsMs = 60.0;
constexpr double kTPeakLatestMs = 650.0;
constexpr double kTPeakRrShare = 0.7;
constexpr double kTLongestQtcMs = 600.0;
constexpr double kTPeakBeforeEndMs = 60.0;
constexpr double kTReferenceMs = 200.0;
constexpr double kTReferenceRrShare = 0.25;
constexpr double kNextBeatGuardMs = 100.0;
constexpr double kSteepestSearchMs = 200.0;
constexpr double kTRiseAfterQrsMs = 30.0;
// The global T marks: the amplitude-weighted medians of the leads' marks, the offset moved
// to the latest offset of a lead with at least half the largest T wave that ends no more
// than 60 ms after it (a lead far beyond is noise, not T).
constexpr double kTMinUv = 20.0;
constexpr double kTLeadShare = 0.1;
constexpr double kTWeightShare = 0.5;
constexpr double kTLateShare = 0.5;
constexpr double kTLateMs = 60.0;

// P: the spatial magnitude below 20 Hz peaks 30 to 320 ms before the QRS and after the
// previous T wave; onset and offset at the knees of the magnitude.
constexpr double kPBandHz = 20.0;
constexpr double kPEarliestMs = 450.0;
constexpr double kPPeakEarliestMs = 320.0;
constexpr double kPLatestMs = 30.0;
constexpr double kPAfterPreviousTMs = 20.0;
constexpr double kPMinUv = 40.0;
constexpr double kPFlankMs = 80.0;
constexpr double kPReferenceMs = 140.0;
// A lead whose P wave is smaller than this takes the global P marks.
constexpr double kLeadPMinUv = 25.0;
constexpr double kLeadPShare = 0.2;

LeadBeats lowPassed(const LeadBeats& beats, int rate, double cutoffHz)
{
    LeadBeats out;
    for (int lead = 0; lead < kLeadCount; ++lead)
        out[lead] = SignalFilter::lowPass(beats[lead], rate, cutoffHz);
    return out;
}

std::vector<double> absolute(std::vector<double> x)
{
    for (double& v : x)
        v = std::abs(v);
    return x;
}

std::vector<double> spatialMagnitude(const LeadBeats& smooth)
{
    std::vector<double> m(smooth[I].size(), 0.0);
    for (int lead : kIndependentLeads) {
        for (std::size_t i = 0; i < m.size(); ++i)
            m[i] += smooth[lead][i] * smooth[lead][i];
    }
    for (double& x : m)
        x = std::sqrt(x);
    return m;
}

int clampIndex(int i, const std::vector<double>& s)
{
    return std::clamp(i, 0, static_cast<int>(s.size()) - 1);
}

int argMax(const std::vector<double>& s, int from, int to)
{
    from = clampIndex(from, s);
    to = clampIndex(to, s);
    int best = from;
    for (int i = from; i <= to; ++i) {
        if (s[i] > s[best])
            best = i;
    }
    return best;
}

// Walks from `from` towards `limit` (step -1 or +1) to the first sample that starts a
// stretch of `quiet` samples under the threshold; `limit` when none does.
int firstQuiet(const std::vector<double>& s, int from, int limit, int step, double threshold, int quiet)
{
    from = clampIndex(from, s);
    limit = clampIndex(limit, s);
    int run = 0;
    for (int i = from; step < 0 ? i >= limit : i <= limit; i += step) {
        run = s[i] < threshold ? run + 1 : 0;
        if (run >= quiet)
            return i - step * (quiet - 1);
    }
    return limit;
}

// The trapezium-area point between the steepest point m of a wave's flank and a reference
// r on the flat side: where the trapezium (m, i, r) has the largest area.
int trapeziumPoint(const std::vector<double>& x, int m, int r, double polarity)
{
    const int step = r > m ? 1 : -1;
    int best = m;
    double bestArea = -1e300;
    for (int i = m; i != r + step; i += step) {
        const double area = polarity * 0.5 * (x[m] - x[i]) * std::abs(2 * r - i - m);
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

} // namespace

WaveDelineator::WaveDelineator(int rate, int offset, double rrSamples) : rate_(rate), offset_(offset), rr_(rrSamples)
{
}

int WaveDelineator::ms(double milliseconds) const
{
    return samplesIn(milliseconds, rate_);
}

WaveDelineator::Extent WaveDelineator::leadQrs(const std::vector<double>& smooth) const
{
    const std::vector<double> slope = absolute(SignalFilter::derivative(smooth));
    const int from = clampIndex(offset_ - ms(kQrsCoreBeforeMs), slope);
    const int to = clampIndex(offset_ + ms(kQrsCoreAfterMs), slope);
    const int peak = argMax(slope, from, to);
    const double noise = SignalFilter::quantile(slope, kNoiseQuantile);
    const double span = slope[peak] - noise;
    int first = peak, last = peak;
    for (int i = from; i <= to; ++i) {
        if (slope[i] - noise >= kQrsCoreShare * span) {
            first = std::min(first, i);
            last = std::max(last, i);
        }
    }
    const double edge = noise + kQrsEdgeShare * span + kQrsEdgeUvPerMs * 1000.0 / rate_;
    Extent q;
    q.onset = firstQuiet(slope, first, first - ms(kQrsSearchMs), -1, edge, ms(kQuietMs));
    q.offset = firstQuiet(slope, last, last + ms(kQrsSearchMs), 1, edge, ms(kQuietMs));
    q.size = span;
    return q;
}

WaveDelineator::Extent WaveDelineator::globalQrs(const std::array<Extent, kLeadCount>& leads) const
{
    double largest = 0.0;
    for (const Extent& q : leads)
        largest = std::max(largest, q.size);
    std::vector<int> onsets, offsets;
    for (const Extent& q : leads) {
        if (q.size >= kQrsLeadShare * largest) {
            onsets.push_back(q.onset);
            offsets.push_back(q.offset);
        }
    }
    std::sort(onsets.begin(), onsets.end());
    std::sort(offsets.begin(), offsets.end(), std::greater<>());
    const std::size_t k = std::min(kQrsRank, onsets.size() - 1);
    return {onsets[k], offsets[k], largest};
}

int WaveDelineator::qrsOnset(const LeadBeats& beats) const
{
    const LeadBeats smooth = lowPassed(beats, rate_, kQrsBandHz);
    std::array<Extent, kLeadCount> leads;
    for (int lead = 0; lead < kLeadCount; ++lead)
        leads[lead] = leadQrs(smooth[lead]);
    return globalQrs(leads).onset;
}

WaveDelineator::TWave WaveDelineator::leadT(const std::vector<double>& x, Extent qrs) const
{
    const int last = static_cast<int>(x.size()) - 1;
    const int hardEnd = std::min(last, offset_ + static_cast<int>(rr_) - ms(kNextBeatGuardMs));
    const double rrSeconds = rr_ / rate_;
    const int latestPeak = std::min({ms(kTPeakLatestMs), static_cast<int>(kTPeakRrShare * rr_),
                                     ms(kTLongestQtcMs * std::sqrt(rrSeconds) - kTPeakBeforeEndMs)});
    const int peakEnd = std::min(hardEnd, offset_ + latestPeak);
    const int peakStart = qrs.offset + ms(kTAfterQrsMs);
    TWave t;
    if (peakStart >= peakEnd)
        return t;
    t.peak = peakStart;
    for (int i = peakStart; i <= peakEnd; ++i) {
        if (std::abs(x[i]) > std::abs(x[t.peak]))
            t.peak = i;
    }
    t.amplitude = x[t.peak];
    const double polarity = t.amplitude >= 0.0 ? 1.0 : -1.0;
    const std::vector<double> d = SignalFilter::derivative(x);
    // Steepest return to the baseline after the peak, steepest departure before it.
    int fall = t.peak;
    for (int i = t.peak; i <= std::min(hardEnd, t.peak + ms(kSteepestSearchMs)); ++i) {
        if (-polarity * d[i] > -polarity * d[fall])
            fall = i;
    }
    // The rise is looked for clear of the QRS, whose last slopes are steeper than any T wave.
    int rise = t.peak;
    for (int i = t.peak; i >= qrs.offset + ms(kTRiseAfterQrsMs); --i) {
        if (polarity * d[i] > polarity * d[rise])
            rise = i;
    }
    const int reference = std::min({hardEnd, fall + ms(kTReferenceMs), fall + static_cast<int>(kTReferenceRrShare * rr_)});
    t.offset = trapeziumPoint(x, fall, reference, polarity);
    // An offset on the reference point means the wave never settled: no offset to trust.
    t.settled = t.offset < reference;
    t.onset = trapeziumPoint(x, rise, qrs.offset, polarity);
    return t;
}

bool WaveDelineator::measurable(const TWave& t, double largest)
{
    return t.peak != kAbsent && t.settled && std::abs(t.amplitude) >= std::max(kTMinUv, kTLeadShare * largest);
}

void WaveDelineator::globalT(const std::array<TWave, kLeadCount>& t, WaveMarks& marks) const
{
    std::vector<const TWave*> waves;
    double largest = 0.0;
    for (const TWave& lead : t)
        largest = std::max(largest, std::abs(lead.amplitude));
    for (const TWave& lead : t) {
        if (measurable(lead, largest))
            waves.push_back(&lead);
    }
    if (waves.empty())
        return;
    marks[TStart] = weightedMedian(waves, &TWave::onset);
    const int middle = weightedMedian(waves, &TWave::offset);
    int latest = middle;
    for (const TWave* w : waves) {
        if (std::abs(w->amplitude) >= kTLateShare * largest && w->offset <= middle + ms(kTLateMs))
            latest = std::max(latest, w->offset);
    }
    marks[TEnd] = latest;
}

int WaveDelineator::weightedMedian(std::vector<const TWave*> waves, int TWave::*mark)
{
    // The mark that leads with half of the T-wave amplitude have reached: flat T waves lost
    // in noise count little.
    std::sort(waves.begin(), waves.end(), [mark](const TWave* a, const TWave* b) { return a->*mark < b->*mark; });
    double total = 0.0;
    for (const TWave* w : waves)
        total += std::abs(w->amplitude);
    double sum = 0.0;
    for (const TWave* w : waves) {
        sum += std::abs(w->amplitude);
        if (sum >= kTWeightShare * total)
            return w->*mark;
    }
    return waves.back()->*mark;
}

void WaveDelineator::pWaves(const LeadBeats& smooth, Delineation& d) const
{
    const int qrsOn = d.global[QrsStart];
    int start = std::max(0, qrsOn - ms(kPEarliestMs));
    if (present(d.global[TEnd]))
        start = std::max(start, d.global[TEnd] - static_cast<int>(rr_) + ms(kPAfterPreviousTMs));
    const int peakFrom = std::max(start, qrsOn - ms(kPPeakEarliestMs));
    const int peakTo = qrsOn - ms(kPLatestMs);
    if (peakFrom >= peakTo)
        return;
    const std::vector<double> m = spatialMagnitude(smooth);
    const int peak = argMax(m, peakFrom, peakTo);
    const double floor = *std::min_element(m.begin() + start, m.begin() + qrsOn + 1);
    // A maximum on the window's edge is the tail of the previous T wave, not a P wave.
    if (peak == peakFrom || m[peak] - floor < kPMinUv)
        return;
    const std::vector<double> slope = SignalFilter::derivative(m);
    const int rise = argMax(slope, std::max(start, peak - ms(kPFlankMs)), peak);
    int fall = peak;
    for (int i = peak; i <= std::min(qrsOn, peak + ms(kPFlankMs)); ++i) {
        if (slope[i] < slope[fall])
            fall = i;
    }
    d.global[PStart] = trapeziumPoint(m, rise, std::max(start, rise - ms(kPReferenceMs)), 1.0);
    d.global[PEnd] = trapeziumPoint(m, fall, std::min(qrsOn, fall + ms(kPReferenceMs)), 1.0);
    for (int lead = 0; lead < kLeadCount; ++lead) {
        const std::vector<double> a = absolute(smooth[lead]);
        const int leadPeak = argMax(a, d.global[PStart], d.global[PEnd]);
        WaveMarks& marks = d.leads[lead];
        marks[PStart] = d.global[PStart];
        marks[PEnd] = d.global[PEnd];
        if (a[leadPeak] < kLeadPMinUv)
            continue;
        // Within the global P wave, where this lead's own P stands out of its baseline.
        const double threshold = kLeadPShare * a[leadPeak];
        while (marks[PStart] < leadPeak && a[marks[PStart]] < threshold)
            ++marks[PStart];
        while (marks[PEnd] > leadPeak && a[marks[PEnd]] < threshold)
            --marks[PEnd];
    }
}

Delineation WaveDelineator::delineate(const LeadBeats& beats) const
{
    Delineation d;
    d.leads.fill(kNoMarks);
    const LeadBeats qrsBand = lowPassed(beats, rate_, kQrsBandHz);
    std::array<Extent, kLeadCount> qrs;
    for (int lead = 0; lead < kLeadCount; ++lead)
        qrs[lead] = leadQrs(qrsBand[lead]);
    const Extent global = globalQrs(qrs);
    d.global[QrsStart] = global.onset;
    d.global[QrsEnd] = global.offset;
    // The QRS is bridged by a straight line before the strong smoothing of the T band, so
    // that none of its energy leaks into the ST segment.
    LeadBeats bridged = beats;
    for (std::vector<double>& beat : bridged) {
        const double from = beat[global.onset], to = beat[global.offset];
        for (int i = global.onset; i <= global.offset; ++i)
            beat[i] = from + (to - from) * (i - global.onset) / std::max(1, global.offset - global.onset);
    }
    const LeadBeats tBand = lowPassed(bridged, rate_, kTBandHz);
    std::array<TWave, kLeadCount> t;
    for (int lead = 0; lead < kLeadCount; ++lead) {
        // A lead's QRS lies within the global one, which is nearly the earliest and latest.
        d.leads[lead][QrsStart] = std::clamp(qrs[lead].onset, global.onset, global.offset);
        d.leads[lead][QrsEnd] = std::clamp(qrs[lead].offset, d.leads[lead][QrsStart], global.offset);
        t[lead] = leadT(tBand[lead], global);
    }
    double largest = 0.0;
    for (const TWave& wave : t)
        largest = std::max(largest, std::abs(wave.amplitude));
    for (int lead = 0; lead < kLeadCount; ++lead) {
        // A T wave lost in the noise has no offset to measure a QT by.
        if (measurable(t[lead], largest)) {
            d.leads[lead][TStart] = t[lead].onset;
            d.leads[lead][TEnd] = t[lead].offset;
        }
    }
    globalT(t, d.global);
    pWaves(lowPassed(beats, rate_, kPBandHz), d);
    return d;
}

} // namespace corvana::quendra
