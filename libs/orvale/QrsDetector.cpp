#include "libs/orvale/QrsDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace corvana {

namespace {

constexpr double kHighpassHz = 5.0;
constexpr double kLowpassHz = 16.0;
constexpr double kWindowSeconds = 0.10;
constexpr double kRefractorySeconds = 0.20;
constexpr double kTWaveSeconds = 0.36;
constexpr double kPeakHoldSeconds = 0.095;
constexpr double kLearnSeconds = 2.5;
constexpr double kFilterDelaySeconds = 0.016;
constexpr double kHistorySeconds = 4.0; // longer than the learning span
// Hamilton and Tompkins: the threshold lies this far from the noise level towards the QRS level.
constexpr double kThresholdShare = 0.3125;
constexpr double kTWaveSlopeShare = 0.5;
// Of the last QRS's slope and the usual QRS height: a peak beyond both is no T wave.
constexpr double kWideBeatSlopeShare = 0.25;
constexpr double kWideBeatHeightShare = 0.4;
constexpr double kSearchBackRr = 1.5;
constexpr double kSearchBackShare = 0.85;
// A pause this long is no longer a missed beat among normal ones but a drop of the QRS itself
// (a lead's contact, a change of axis): the search-back goes down towards the half threshold of
// Pan and Tompkins, and no longer asks the leads that carried the QRS to show it.
constexpr double kLongPauseRr = 2.5;
constexpr double kLongPauseShare = 0.6;
// The T wave ends earlier as the rate climbs; an early ventricular beat comes later than it.
constexpr double kTWaveRrShare = 0.6;
constexpr std::size_t kMinRrForSpan = 4;
constexpr double kFirstSlopeShare = 0.6;
// Of the usual QRS on the leads that carry it well: less is an artefact, and a beat must show
// more than kLearnSupport to teach the leads' QRS and noise levels (artefacts that pass must not).
constexpr double kMinSupport = 0.3;
constexpr double kLearnSupport = 0.5;
// Each second's noise is judged over the last two: over one alone, a wide QRS often fills half
// the windows.
constexpr int kNoiseSeconds = 2;

int samplesOf(double seconds, int rate)
{
    return std::max(1, static_cast<int>(std::lround(seconds * rate)));
}

} // namespace

QrsDetector::QrsDetector(int rate, int leads)
    : m_rate(rate)
    , m_window(samplesOf(kWindowSeconds, rate))
    , m_refractory(samplesOf(kRefractorySeconds, rate))
    , m_tWaveSpan(samplesOf(kTWaveSeconds, rate))
    , m_peakHold(samplesOf(kPeakHoldSeconds, rate))
    , m_learn(samplesOf(kLearnSeconds, rate))
    , m_delay(samplesOf(kFilterDelaySeconds, rate))
    , m_highpass(static_cast<std::size_t>(leads), CHighpassFilter(kHighpassHz, rate))
    , m_lowpass(static_cast<std::size_t>(leads), CLowpassFilter2(kLowpassHz, rate))
    , m_band1(static_cast<std::size_t>(leads), 0.0)
    , m_band2(static_cast<std::size_t>(leads), 0.0)
    , m_energy(static_cast<std::size_t>(samplesOf(kHistorySeconds, rate)))
    , m_squaredSlopes(static_cast<std::size_t>(leads), 0.0)
    , m_support(leads, m_energy.capacity(), m_window)
    , m_learnUntil(m_learn)
{
}

double QrsDetector::bandEnergy(const float* column)
{
    double sum = 0.0;
    for (std::size_t lead = 0; lead < m_band1.size(); ++lead) {
        const double band = m_lowpass[lead].Filter(m_highpass[lead].Filter(static_cast<double>(column[lead])));
        const double slope = band - m_band2[lead];
        m_band2[lead] = m_band1[lead];
        m_band1[lead] = band;
        m_squaredSlopes[lead] = slope * slope;
        sum += m_squaredSlopes[lead];
    }
    m_support.push(m_squaredSlopes);
    return std::sqrt(sum);
}

void QrsDetector::push(const float* column, std::vector<Detection>& beats)
{
    ++m_n;
    const double e = bandEnergy(column);
    m_integral += e;
    if (m_energy.end() >= m_window)
        m_integral -= m_energy.at(m_energy.end() - m_window);
    m_energy.push(e);
    if ((m_n + 1) % m_rate == 0)
        m_noisy = m_support.allNoisy(m_n - kNoiseSeconds * m_rate + 1, m_n);
    const double integrated = std::max(0.0, m_integral);
    trackPeak(integrated, beats);
    m_lastIntegral = integrated;
    if (m_learning) {
        if (m_n >= m_learnUntil)
            learnFrom(beats);
    } else {
        searchBack(beats);
    }
}

void QrsDetector::trackPeak(double integrated, std::vector<Detection>& beats)
{
    if (integrated > m_lastIntegral) {
        if (integrated > m_rising.height)
            m_rising = Peak{integrated, m_n, 0.0};
        return;
    }
    if (m_rising.height <= 0.0)
        return;
    if (integrated < 0.5 * m_rising.height || m_n - m_rising.at >= m_peakHold) {
        Peak peak = m_rising;
        peak.slope = steepestSlope(peak.at);
        m_rising = Peak{};
        if (m_learning)
            m_early.push_back(peak);
        else
            judge(peak, beats);
    }
}

void QrsDetector::learnFrom(std::vector<Detection>& beats)
{
    double highest = 0.0;
    for (const Peak& p : m_early)
        highest = std::max(highest, p.height);
    if (highest <= 0.0) {
        m_early.clear();
        m_learnUntil = m_n + m_learn; // flat so far: learn on
        return;
    }
    m_learning = false;
    m_qrsHeights.fill(highest);
    m_noiseHeights.fill(0.0);
    const std::vector<Peak> early = std::move(m_early);
    m_early.clear();
    for (const Peak& p : early)
        judge(p, beats);
}

double QrsDetector::threshold() const
{
    const double noise = m_noiseHeights.median();
    return noise + kThresholdShare * (m_qrsHeights.median() - noise);
}

double QrsDetector::tWaveSpan() const
{
    if (m_rr.count() < kMinRrForSpan)
        return m_tWaveSpan;
    return std::min(static_cast<double>(m_tWaveSpan), kTWaveRrShare * m_rr.median());
}

void QrsDetector::judge(const Peak& peak, std::vector<Detection>& beats)
{
    const int64_t since = m_lastBeat < 0 ? INT64_MAX : peak.at - m_lastBeat;
    if (since < m_refractory)
        return; // the tail of the last QRS
    if (peak.height > threshold()) {
        if (tWave(peak, since))
            takeNoise(peak);
        else if (supported(peak))
            takeBeat(peak, beats);
        // An artefact on leads without QRS says nothing of the noise on those with it.
        return;
    }
    if (since >= m_tWaveSpan) // within it: the T wave, which is no noise
        takeNoise(peak);
    if (peak.height > m_candidate.height)
        m_candidate = peak;
}

bool QrsDetector::tWave(const Peak& peak, int64_t since) const
{
    // Slow and small soon after a beat: its T wave. An early ventricular beat is slow too, but
    // its wide QRS integrates to a QRS-sized peak, or it comes after the T wave's span; in fast
    // bigeminy it lands on the T wave, which it still outgrows in both height and slope.
    const double qrs = m_qrsHeights.median();
    const bool slow = peak.slope < kTWaveSlopeShare * m_lastSlope;
    const bool small = peak.height < qrs;
    const bool tWaveSized = peak.slope < kWideBeatSlopeShare * m_lastSlope || peak.height < kWideBeatHeightShare * qrs;
    return since < tWaveSpan() && slow && small && tWaveSized;
}

void QrsDetector::searchBack(std::vector<Detection>& beats)
{
    if (m_lastBeat < 0 || m_rr.count() == 0 || m_candidate.height <= 0.0)
        return;
    if (m_n - m_lastBeat < kSearchBackRr * m_rr.median())
        return;
    // Only beyond the T wave: in a long pause the T wave is the largest peak.
    const bool longPause = m_n - m_lastBeat >= kLongPauseRr * m_rr.median();
    const double share = longPause ? kLongPauseShare : kSearchBackShare;
    if (m_candidate.height > share * threshold() && m_candidate.at - m_lastBeat >= m_tWaveSpan
        && (longPause || supported(m_candidate)))
        takeBeat(m_candidate, beats);
    m_candidate = Peak{};
}

bool QrsDetector::supported(const Peak& peak) const
{
    return m_support.of(peak.at, m_lastBeat) >= kMinSupport;
}

void QrsDetector::takeBeat(Peak peak, std::vector<Detection>& beats)
{
    const double support = m_support.of(peak.at, m_lastBeat);
    if (support >= kLearnSupport)
        m_support.learn(peak.at, m_lastBeat);
    m_qrsHeights.push(peak.height);
    if (m_lastBeat >= 0)
        m_rr.push(static_cast<double>(peak.at - m_lastBeat));
    m_lastBeat = peak.at;
    m_lastSlope = peak.slope;
    m_candidate = Peak{};
    beats.push_back({steepestSample(peak.at) - m_delay, support, m_noiseHeights.median() / m_qrsHeights.median(), m_noisy});
}

void QrsDetector::takeNoise(const Peak& peak)
{
    m_noiseHeights.push(peak.height);
}

double QrsDetector::steepestSlope(int64_t at) const
{
    double best = 0.0;
    for (int64_t n = std::max(at - m_window, m_energy.oldest()); n <= at; ++n)
        best = std::max(best, m_energy.at(n));
    return best;
}

int64_t QrsDetector::steepestSample(int64_t at) const
{
    // A wide QRS (paced, bundle branch block) has a steep part at each end; the first one
    // that comes close to the steepest marks the beat, near where a reader puts it.
    const int64_t from = std::max(at - 2 * m_window, m_energy.oldest());
    double steepest = 0.0;
    for (int64_t n = from; n <= at; ++n)
        steepest = std::max(steepest, m_energy.at(n));
    for (int64_t n = from + 1; n < at; ++n)
        if (m_energy.at(n) >= kFirstSlopeShare * steepest && m_energy.at(n) >= m_energy.at(n - 1)
            && m_energy.at(n) >= m_energy.at(n + 1))
            return n;
    return at;
}

} // namespace corvana
