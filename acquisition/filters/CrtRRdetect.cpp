#include "acquisition/filters/CrtRRdetect.h"

#include <algorithm>

namespace corvana {

namespace {

constexpr double kLowpassHz = 10.0;
constexpr double kHighpassHz = 7.0;
constexpr double kNotchQuality = 40.0;
constexpr int kCurveWindowMs = 100;
constexpr int kLearnSeconds = 2;
constexpr int kLostSeconds = 3;
constexpr int kRefractoryMs = 240;
constexpr int kMinGapDivisor = 10; // fs / 10: 100 ms above threshold before the search resumes
constexpr int kSettleDivisor = 2;  // fs / 2: filter start-up ignored while learning
constexpr int kEmptyMin = 32767;
constexpr int kBeatsPerEstimate = 5;
constexpr int kMinSpread = 4; // curve units; a flatter spread keeps the old threshold

int thresholdBetween(int min, int max)
{
    return min + (max - min) / 3;
}

} // namespace

CrtRRdetect::CrtRRdetect(int fs, int mains)
    : m_fs(fs)
    , m_mains(mains)
    , m_learn(kLearnSeconds * fs)
    , m_lost(kLostSeconds * fs)
    , m_refractory(fs * kRefractoryMs / 1000)
    , m_window(kCurveWindowMs)
    , m_minGap(fs / kMinGapDivisor)
    , m_curve(fs, kCurveWindowMs)
    , m_lowpass{CLowpassFilter2(kLowpassHz, fs), CLowpassFilter2(kLowpassHz, fs), CLowpassFilter2(kLowpassHz, fs)}
    , m_highpass{CHighpassFilter(kHighpassHz, fs), CHighpassFilter(kHighpassHz, fs), CHighpassFilter(kHighpassHz, fs)}
{
    if (mains > 0)
        m_notch.assign(3, CNotchFilter(mains, fs, kNotchQuality));
    Init();
}

void CrtRRdetect::Init()
{
    m_count = 0;
    m_rr = 0;
    m_beats = 0;
    m_samples = 0;
    resetExtremes();
    m_threshold = 0;
    m_state = kLearning;
    m_settle = m_fs / kSettleDivisor;
    for (auto& f : m_lowpass)
        f.Init(kLowpassHz, m_fs);
    for (auto& f : m_highpass)
        f.Init(kHighpassHz, m_fs); // designed at 7 Hz directly
    for (auto& f : m_notch)
        f.Init(m_mains, m_fs, kNotchQuality);
    m_curve.Init(m_fs, m_window);
}

int CrtRRdetect::bandLimit(size_t lead, int v)
{
    if (!m_notch.empty())
        v = m_notch[lead].Filter(v);
    return m_highpass[lead].Filter(m_lowpass[lead].Filter(v));
}

int CrtRRdetect::QRSdetect(int a, int b, int c)
{
    return RRdetect(m_curve.Length(bandLimit(0, a), bandLimit(1, b), bandLimit(2, c)));
}

int CrtRRdetect::QRSdetect(int a)
{
    return RRdetect(m_curve.Length(bandLimit(0, a)));
}

int CrtRRdetect::RRdetect(int x)
{
    m_rr = 0;
    switch (m_state) {
    case kLearning:
        return learning(x);
    case kWaitingToFall:
        return waitingToFall(x);
    case kSearching:
        return searching(x);
    default:
        return afterBeat(x);
    }
}

int CrtRRdetect::learning(int x)
{
    if (m_samples < m_settle) {
        ++m_samples;
        x = 0; // the filters are still settling
    }
    takeIn(x);
    if (m_count++ < m_learn)
        return 0;
    m_count = 0;
    m_threshold = thresholdBetween(m_min, m_max);
    if (m_threshold <= 0)
        return 0; // flat so far: learn on with what was seen
    m_samples = 0;
    m_beats = 0;
    resetExtremes();
    m_state = x < m_threshold ? kSearching : kWaitingToFall;
    return 0;
}

int CrtRRdetect::waitingToFall(int x)
{
    const int64_t before = m_samples++;
    ++m_count;
    if (x < m_threshold && before >= m_minGap) {
        m_samples = 0;
        m_state = kSearching;
    }
    return 0;
}

int CrtRRdetect::searching(int x)
{
    ++m_count;
    if (x >= m_threshold) {
        m_rr = m_count;
        m_count = 0;
        if (m_beats++ >= kBeatsPerEstimate - 1) {
            if (m_max - m_min >= kMinSpread)
                m_threshold = thresholdBetween(m_min, m_max);
            m_beats = 0;
            resetExtremes();
        }
        m_state = kAfterBeat;
        return m_rr;
    }
    if (m_count > m_lost)
        m_state = kLearning;
    return 0;
}

int CrtRRdetect::afterBeat(int x)
{
    const int before = m_count++;
    if (before >= m_refractory && x < m_threshold)
        m_state = kSearching;
    else if (before >= m_lost)
        m_state = kLearning;
    takeIn(x);
    return 0;
}

void CrtRRdetect::takeIn(int x)
{
    m_min = std::min(m_min, x);
    m_max = std::max(m_max, x);
}

void CrtRRdetect::resetExtremes()
{
    m_min = kEmptyMin;
    m_max = 0;
}

} // namespace corvana
