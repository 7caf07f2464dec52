#include "libs/orvale/OrvaleAnalysis.h"

#include <algorithm>

#include "libs/orvale/TemplateAlignment.h"

namespace corvana {

OrvaleAnalysis::OrvaleAnalysis(int rate, double unitMicrovolts)
    : m_frame(rate)
    , m_unit(unitMicrovolts)
    , m_spikes(rate)
    , m_pipeline(m_frame)
    , m_offsetMs(60)
{
}

void OrvaleAnalysis::push(const std::array<double, kOrvaleLeads>& column)
{
    LeadColumn uv;
    for (std::size_t lead = 0; lead < uv.size(); ++lead)
        uv[lead] = static_cast<float>(column[lead] * m_unit);
    LeadColumn clean;
    if (m_spikes.push(uv, clean))
        m_pipeline.push(clean);
}

int OrvaleAnalysis::anchorOf(const LeadRows& beats, int length, int qrsOnset, int qrsEnd) const
{
    // The steepest point of the QRS, as the detector marks a beat.
    const std::vector<double> v = TemplateMarks::spatialVelocity(beats, length);
    const bool qrsKnown = qrsOnset >= 0 && qrsOnset < qrsEnd && qrsEnd < length;
    const auto from = v.begin() + (qrsKnown ? qrsOnset : 0);
    const auto to = qrsKnown ? v.begin() + qrsEnd + 1 : v.end();
    return static_cast<int>(std::max_element(from, to) - v.begin());
}

LeadRows OrvaleAnalysis::placeInFrame(const LeadRows& beats, int anchor) const
{
    // Sample anchor of the beats lands on the frame's fiducial index; the ends are held.
    LeadRows rows = m_frame.emptyRows();
    for (std::size_t lead = 0; lead < rows.size(); ++lead) {
        const auto& in = beats[lead];
        const int last = static_cast<int>(in.size()) - 1;
        for (int i = 0; i < m_frame.length; ++i)
            rows[lead][static_cast<std::size_t>(i)] = in[static_cast<std::size_t>(std::clamp(i - m_frame.fiducial + anchor, 0, last))];
    }
    return rows;
}

LeadRows OrvaleAnalysis::setRest(const LeadRows& beats, int qrsOnset, int qrsEnd)
{
    int length = static_cast<int>(beats[0].size());
    for (const auto& row : beats)
        length = std::min(length, static_cast<int>(row.size()));
    LeadRows trimmed = beats;
    for (auto& row : trimmed)
        row.resize(static_cast<std::size_t>(length));
    int anchor = anchorOf(trimmed, length, qrsOnset, qrsEnd);
    LeadRows rest = placeInFrame(trimmed, anchor);
    // The same patient's beats keep their running template, lined up with the rest beats;
    // another shape (another patient) starts the running template afresh.
    if (const std::optional<int> shift = m_pipeline.classifier().alignOnDominant(rest)) {
        anchor += *shift;
        rest = placeInFrame(trimmed, anchor);
    } else {
        m_pipeline.averager().clear();
    }
    m_pipeline.classifier().seed(rest);
    const int z = qrsOnset - anchor + m_frame.fiducial;
    const int j = qrsEnd - anchor + m_frame.fiducial;
    m_restMarks = qrsOnset >= 0 && qrsOnset < qrsEnd && qrsEnd < length && z > 0 && j < m_frame.length
        ? TemplateMarks::withQrs(rest, m_frame, z, j)
        : TemplateMarks::find(rest, m_frame);
    m_rest = rest;
    m_showRest = true;
    m_stale = true;
    return rest;
}

void OrvaleAnalysis::setOffsetMs(int ms)
{
    if (ms != m_offsetMs) {
        m_offsetMs = ms;
        m_stale = true;
    }
}

void OrvaleAnalysis::refresh()
{
    BeatAverager& averager = m_pipeline.averager();
    if (averager.changed()) {
        m_showRest = false;
        m_stale = true;
    }
    if (!m_stale)
        return;
    m_stale = false;
    if (!m_showRest && averager.beats() >= BeatAverager::kMinBeats)
        m_current = averager.average();
    else
        m_current = m_rest;
    if (!m_current) {
        m_marks = {};
        m_st = {};
        return;
    }
    // Against rest templates the current one is lined up with them by its QRS and measured at
    // their marks, PR stretch included: an ST change moves none of them.
    const int lag = m_rest ? TemplateAlignment::lagOnto(*m_current, *m_rest, m_restMarks, m_frame) : 0;
    if (lag != 0)
        m_current = TemplateAlignment::shifted(*m_current, lag);
    m_marks = m_rest ? m_restMarks : TemplateMarks::find(*m_current, m_frame);
    if (m_marks.valid())
        averager.setKnotIndex((m_marks.prFrom + m_marks.prTo) / 2 + lag);
    m_st = StMeasure::of(*m_current, m_frame, m_marks, m_offsetMs);
}

const std::optional<LeadRows>& OrvaleAnalysis::templates()
{
    refresh();
    return m_current;
}

const TemplateMarks& OrvaleAnalysis::marks()
{
    refresh();
    return m_marks;
}

const StMeasure& OrvaleAnalysis::st()
{
    refresh();
    return m_st;
}

} // namespace corvana
