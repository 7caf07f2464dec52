#pragma once

#include "libs/quendra/AnalysisTypes.h"

#include <vector>

namespace corvana::quendra {

// Finds the QRS complexes of a resting recording, looking at all independent leads at once
// (I, II, V1-V6): a beat that is small in one lead is large in another.
class BeatDetector
{
public:
    // The sample of each QRS complex's centre of activity, in time order.
    static std::vector<int> detect(const LeadBeats& leads, int rate);

    // The detection function: the spatial velocity of the leads (below 30 Hz), averaged
    // over 100 ms, which peaks once per QRS complex.
    static std::vector<double> qrsEnergy(const LeadBeats& leads, int rate);
};

// The leads that carry independent information; III and the augmented leads follow from I and II.
constexpr int kIndependentLeads[] = {I, II, V1, V2, V3, V4, V5, V6};

} // namespace corvana::quendra
