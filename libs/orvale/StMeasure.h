#pragma once

#include <array>
#include <cstdint>

#include "libs/orvale/TemplateFrame.h"
#include "libs/orvale/TemplateMarks.h"

namespace corvana {

// ST level and slope of every lead of a template.
struct StMeasure {
    std::array<int16_t, kOrvaleLeads> levels{}; // micro-volts at J + offset against the PR level
    std::array<float, kOrvaleLeads> slopes{};   // mV/s from J to J + offset

    // Level: the mean over 20 ms centred on J + offsetMs (a whole mains period at 50 Hz) less the
    // mean of the PR stretch. Slope: least-squares line through the samples from J to J + offsetMs.
    static StMeasure of(const LeadRows& rows, const TemplateFrame& frame, const TemplateMarks& marks, int offsetMs);
};

} // namespace corvana
