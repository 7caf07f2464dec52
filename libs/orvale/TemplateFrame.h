#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace corvana {

constexpr int kOrvaleLeads = 12;

// One sample of every lead, in micro-volts.
using LeadColumn = std::array<float, kOrvaleLeads>;
// A multi-lead beat or template: one row of samples per lead.
using LeadRows = std::array<std::vector<float>, kOrvaleLeads>;

// Where a beat sits in a template: every template and beat window has the same length and holds
// the beat's fiducial point (its steepest QRS slope) at the same index, whatever the heart rate,
// so that templates of different moments (rest and exercise) line up sample by sample.
struct TemplateFrame {
    static constexpr int kMinLength = 300;         // what the ST views need
    static constexpr double kBeforeSeconds = 0.40; // P wave and PR segment at rest
    static constexpr double kSpanSeconds = 1.0;    // to the end of the T wave at rest

    explicit TemplateFrame(int rate);

    int rate;
    int length;   // samples
    int fiducial; // index of the fiducial point

    int samples(double seconds) const;
    double seconds(int samples) const { return static_cast<double>(samples) / rate; }
    LeadRows emptyRows() const;
};

} // namespace corvana
