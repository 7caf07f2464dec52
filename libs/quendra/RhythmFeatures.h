#pragma once

#include "libs/quendra/AnalysisResult.h"

#include <vector>

namespace corvana::quendra {

// What the beat sequence says about the rhythm.
struct RhythmFeatures
{
    int beats = 0;
    double meanRrMs = 0.0;
    double rrRangeMs = 0.0; // longest minus shortest RR interval between dominant beats
    // Over the RR intervals left when premature beats that a pause makes up for are set aside:
    double irregularity = 0.0;  // RMSSD / mean RR (normalised RMSSD): 0 for a clock-like rhythm
    double typicalChange = 0.0; // median |RR(k) - RR(k-1)| / median RR: small when a few pauses make the changes
    int supraventricularPremature = 0;
    int ventricularPremature = 0;
    bool bigeminy = false; // ventricular premature beats alternating with normal ones, three times in a row
    // Fibrillatory waves stand where P waves would: the atria fibrillate even when a pacemaker or
    // a block keeps the ventricles regular.
    bool fibrillatoryWaves = false;

    // Irregularly irregular: most beat-to-beat changes large, not a few premature beats or
    // dropped beats in a regular rhythm (normalised RMSSD over 0.1, Dash et al. 2009).
    static constexpr double kIrregularity = 0.1;
    static constexpr double kTypicalChange = 0.05;
    bool irregularIntervals() const { return irregularity > kIrregularity && typicalChange > kTypicalChange; }
    // An irregular ventricular rhythm, or fibrillating atria behind a regular one.
    bool irregular() const { return irregularIntervals() || fibrillatoryWaves; }
    double heartRate() const { return meanRrMs > 0.0 ? 60000.0 / meanRrMs : 0.0; }

    static RhythmFeatures from(const std::vector<AnalysisResult::Beat>& beats, int rate);
};

} // namespace corvana::quendra
