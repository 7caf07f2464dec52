#pragma once

#include <vector>

#include "libs/orvale/TemplateFrame.h"

namespace corvana {

// Wave points of a multi-lead template, all leads together: QRS onset (Z) and end (J) where the
// spatial velocity (the summed squared slopes of all leads) rises out of and falls back to the
// quiet it has outside the QRS, J later where the QRS ends in a slow terminal tail (the knee of
// the QRS energy plus the tail, both read where the QRS ends rather than in the ST segment), and
// the flattest stretch of the PR segment before Z, whose mean is each lead's isoelectric level.
struct TemplateMarks {
    int z = -1;
    int j = -1;
    int prFrom = 0; // PR stretch [prFrom, prTo)
    int prTo = 0;

    bool valid() const { return z > 0 && j > z; }

    // Z and J found on the template, then its PR stretch.
    static TemplateMarks find(const LeadRows& rows, const TemplateFrame& frame);
    // The PR stretch for given Z and J (from the rest templates).
    static TemplateMarks withQrs(const LeadRows& rows, const TemplateFrame& frame, int z, int j);
    // Per sample, the summed squared central differences of all leads, smoothed over three
    // samples; rows of another length than `length` are left out.
    static std::vector<double> spatialVelocity(const LeadRows& rows, int length);
};

} // namespace corvana
