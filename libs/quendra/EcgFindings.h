#pragma once

#include "libs/quendra/AnalysisTypes.h"
#include "libs/quendra/LeadMorphology.h"
#include "libs/quendra/Measurements.h"
#include "libs/quendra/PatientInfo.h"
#include "libs/quendra/RhythmFeatures.h"

#include <array>
#include <optional>

namespace corvana::quendra {

// Everything the interpretation reads: patient, rhythm, global intervals and axes, and the
// wave shapes of every lead.
struct EcgFindings
{
    PatientInfo patient;
    RhythmFeatures rhythm;
    bool usable = false; // enough clean beats to interpret at all
    bool pWave = false;  // a P wave stands before every dominant beat
    Intervals intervals;
    std::optional<int> pAxis, qrsAxis, tAxis;
    std::array<LeadMorphology, kLeadCount> leads{};

    double heartRate() const { return rhythm.heartRate(); }
    double qrsMs() const { return intervals.qrs.value_or(0.0); }
};

} // namespace corvana::quendra
