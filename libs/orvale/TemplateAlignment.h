#pragma once

#include "libs/orvale/TemplateFrame.h"
#include "libs/orvale/TemplateMarks.h"

namespace corvana {

// Lines a template up with the rest template by their QRS, so that both are measured at the same
// offsets from it. The running beats are aligned on their class, which need not be the rest's
// (the rest beats may be laid out on another fiducial point than the detector's, or the class may
// have been started afresh), so their template can sit some samples away from the rest template.
class TemplateAlignment {
public:
    // Lag in samples such that rows[i + lag] lines up with rest[i]: the highest normalised
    // correlation of the slopes of all leads over the rest QRS (restMarks' Z to J), within
    // kMaxLagSeconds. Slopes, because an ST change moves a level, which the QRS slopes hardly feel.
    // 0 when no lag reaches kMinCorrelation: another QRS shape has no lag to line it up by.
    static int lagOnto(const LeadRows& rows, const LeadRows& rest, const TemplateMarks& restMarks,
                       const TemplateFrame& frame);
    // The rows moved by lag (rows[i + lag] at i), their ends held.
    static LeadRows shifted(const LeadRows& rows, int lag);

    static constexpr double kMaxLagSeconds = 0.16;
    static constexpr double kMinCorrelation = 0.5;
};

} // namespace corvana
