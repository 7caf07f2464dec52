#pragma once

#include <array>
#include <optional>

#include "libs/orvale/BeatPipeline.h"
#include "libs/orvale/PaceSpikeFilter.h"
#include "libs/orvale/StMeasure.h"
#include "libs/orvale/TemplateFrame.h"
#include "libs/orvale/TemplateMarks.h"

namespace corvana {

// What an Orvale object works with once created: the beat pipeline, the rest templates and the
// current measurement, brought up to date when it is read after new beats.
class OrvaleAnalysis {
public:
    OrvaleAnalysis(int rate, double unitMicrovolts);

    void push(const std::array<double, kOrvaleLeads>& column);
    int16_t heartRate() const { return m_pipeline.heartRate(); }
    bool noisy() const { return m_pipeline.noisy(); }
    BeatPipeline& pipeline() { return m_pipeline; }
    const TemplateFrame& frame() const { return m_frame; }

    // Lays rest beats (any length, QRS onset and end as indexes into them, -1 when unknown) out
    // in the frame, aligned on the running beats; they become the reference and the measurement.
    LeadRows setRest(const LeadRows& beats, int qrsOnset, int qrsEnd);
    void setOffsetMs(int ms);
    int offsetMs() const { return m_offsetMs; }

    // The current templates, none before the first; their wave points and ST values. Once rest
    // templates are given, the current ones are lined up with them by the QRS and take their marks.
    const std::optional<LeadRows>& templates();
    const TemplateMarks& marks();
    const StMeasure& st();

private:
    void refresh();
    LeadRows placeInFrame(const LeadRows& beats, int anchor) const;
    int anchorOf(const LeadRows& beats, int length, int qrsOnset, int qrsEnd) const;

    TemplateFrame m_frame;
    double m_unit;
    PaceSpikeFilter m_spikes;
    BeatPipeline m_pipeline;
    int m_offsetMs;
    std::optional<LeadRows> m_rest;
    TemplateMarks m_restMarks;
    bool m_showRest = false; // the rest templates stand for the current ones until the next beat
    bool m_stale = true;
    std::optional<LeadRows> m_current;
    TemplateMarks m_marks;
    StMeasure m_st;
};

} // namespace corvana
