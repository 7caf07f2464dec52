#pragma once

#include "libs/quendra/AnalysisResult.h"

#include <vector>

namespace corvana::quendra {

// What the beat sequence says about the rhythm.
struct RhythmFeatures
{
    int beats = 0;
    double meanRrMs = 0.0;
    double rrRangeMs = 0.0;     // longest minus shortest RR interval between dominant beats
    double successiveShare = 0.0; // mean |RR(k) - RR(k-1)| / mean RR: 0 for a clock-like rhythm
    int supraventricularPremature = 0;
    int ventricularPremature = 0;
    bool bigeminy = false; // ventricular premature beats alternating with normal ones, three times in a row

    // Irregularly irregular: beat-to-beat changes of more than this share of the RR interval.
    static constexpr double kIrregularShare = 0.1;
    bool irregular() const { return successiveShare > kIrregularShare; }
    double heartRate() const { return meanRrMs > 0.0 ? 60000.0 / meanRrMs : 0.0; }

    static RhythmFeatures from(const std::vector<AnalysisResult::Beat>& beats, int rate);
};

} // namespace corvana::quendra
