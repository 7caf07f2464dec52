#include "libs/orvale/BeatPipeline.h"

namespace corvana {

namespace {

constexpr double kHistorySeconds = 4.0; // a beat window, its margins and the detector's delay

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
        const int64_t beat = m_incomplete.front();
        const int64_t first = beat - m_frame.fiducial - margin;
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

void BeatPipeline::classify(int64_t detected)
{
    const int margin = m_classifier.margin();
    const int64_t first = detected - m_frame.fiducial - margin;
    const BeatClassifier::Verdict verdict = m_classifier.classify(cut(first, m_frame.length + 2 * margin));
    const int64_t fiducial = detected + verdict.shift;
    const bool normal = verdict.dominant && !(m_lastBeat >= 0 && m_meter.premature(fiducial - m_lastBeat));
    m_meter.beat(fiducial, normal);
    m_lastBeat = fiducial;
    if (m_keepBeats)
        m_classified.push_back(fiducial);
    if (normal)
        m_averager.add(cut(fiducial - m_frame.fiducial, m_frame.length), fiducial);
}

std::vector<int64_t> BeatPipeline::takeBeats()
{
    std::vector<int64_t> beats;
    beats.swap(m_classified);
    return beats;
}

} // namespace corvana
