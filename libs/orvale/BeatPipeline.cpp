#include "libs/orvale/BeatPipeline.h"

#include <algorithm>

namespace corvana {

namespace {

constexpr double kHistorySeconds = 4.0; // a beat window, its margins and the detector's delay
// A beat that the leads carrying the QRS well hardly show, in noise, shaped like no beat before
// and early for the rhythm, is noise itself: no beat.
constexpr double kDoubtfulSupport = 0.65;
constexpr double kNoisyLevel = 0.1; // of the detector's noise peaks against its QRS peaks
constexpr double kDoubtfulShare = 0.9;

} // namespace

BeatPipeline::BeatPipeline(const TemplateFrame& frame)
    : m_frame(frame)
    , m_history(static_cast<std::size_t>(frame.samples(kHistorySeconds) + frame.length))
    , m_detector(frame.rate, kOrvaleLeads)
    , m_classifier(frame)
    , m_averager(frame)
    , m_meter(frame.rate)
{
}

void BeatPipeline::push(const LeadColumn& column)
{
    m_history.push(column);
    m_detected.clear();
    m_detector.push(column.data(), m_detected);
    m_incomplete.insert(m_incomplete.end(), m_detected.begin(), m_detected.end());
    classifyReady();
    m_averager.flush(m_history.end());
}

void BeatPipeline::classifyReady()
{
    const int margin = m_classifier.margin();
    while (!m_incomplete.empty()) {
        const QrsDetector::Detection beat = m_incomplete.front();
        const int64_t first = beat.at - m_frame.fiducial - margin;
        if (first + m_frame.length + 2 * margin > m_history.end())
            return;
        m_incomplete.pop_front();
        if (first >= m_history.oldest())
            classify(beat);
    }
}

LeadRows BeatPipeline::cut(int64_t first, int length) const
{
    LeadRows rows;
    for (std::size_t lead = 0; lead < rows.size(); ++lead) {
        rows[lead].resize(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            rows[lead][static_cast<std::size_t>(i)] = m_history.at(first + i)[lead];
    }
    return rows;
}

void BeatPipeline::classify(const QrsDetector::Detection& detected)
{
    const int margin = m_classifier.margin();
    const int64_t first = detected.at - m_frame.fiducial - margin;
    const BeatClassifier::Verdict verdict = m_classifier.classify(cut(first, m_frame.length + 2 * margin));
    const int64_t fiducial = detected.at + verdict.shift;
    if (detected.support < kDoubtfulSupport && detected.noise > kNoisyLevel && verdict.unlikeAny && m_lastBeat >= 0
        && m_meter.premature(fiducial - m_lastBeat, kDoubtfulShare))
        return;
    const bool normal = verdict.dominant && !detected.inNoise && !(m_lastBeat >= 0 && m_meter.premature(fiducial - m_lastBeat));
    m_meter.beat(fiducial, normal);
    m_lastBeat = fiducial;
    if (m_keepBeats && detected.at > m_toldPending)
        m_classified.push_back(fiducial);
    if (normal)
        m_averager.add(cut(fiducial - m_frame.fiducial, m_frame.length), fiducial);
}

std::vector<int64_t> BeatPipeline::takeBeats()
{
    std::vector<int64_t> beats;
    beats.swap(m_classified);
    // Beats still waiting for the end of their window are told as detected: a record that
    // stops brings no more samples for them.
    for (const QrsDetector::Detection& detected : m_incomplete)
        if (detected.at > m_toldPending)
            beats.push_back(detected.at);
    if (!m_incomplete.empty())
        m_toldPending = std::max(m_toldPending, m_incomplete.back().at);
    return beats;
}

} // namespace corvana
