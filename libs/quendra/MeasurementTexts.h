#pragma once

#include "libs/quendra/AnalysisTypes.h"
#include "libs/quendra/LeadMorphology.h"
#include "libs/quendra/Measurements.h"

#include <array>
#include <map>
#include <optional>
#include <string>

namespace corvana::quendra {

// The measurement dictionaries of an analysis: name to text with its unit ("86 ms", "45°",
// "1.25 mV"). A value that could not be measured reads "--" with its unit, so that a
// re-analysis that loses a wave replaces the old text.
class MeasurementTexts
{
public:
    using Dictionary = std::map<std::string, std::string>;

    struct Axes
    {
        std::optional<int> p, qrs, t;
    };

    // RR and the intervals of one lead's marks.
    static Dictionary forLead(const Intervals& intervals, double rrMs);
    // Everything for all leads: intervals, axes, amplitudes of V1 and V5, QT dispersion and
    // the leads with the longest and shortest QT.
    static Dictionary forAll(const Intervals& intervals, double rrMs, const Axes& axes,
                             const std::array<LeadMorphology, kLeadCount>& morphology,
                             const std::array<Intervals, kLeadCount>& leadIntervals);

    static std::string milliseconds(std::optional<double> ms);
    static std::string degrees(std::optional<int> angle);
    static std::string millivolts(double microvolts);
};

} // namespace corvana::quendra
