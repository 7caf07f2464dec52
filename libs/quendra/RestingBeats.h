#pragma once

#include "libs/quendra/AnalysisResult.h"
#include "libs/quendra/AnalysisTypes.h"

#include <string>
#include <vector>

namespace corvana::quendra {

// The median beats of a resting recording and the beats they came from: beats found in all
// leads, aligned and sorted, baseline wander removed through the PR segment of every beat,
// medians averaged and set to zero at the start of the QRS complex.
struct RestingBeats
{
    LeadBeats medians;
    LeadBeats signals; // the recording, baseline wander removed
    int offset = 0; // the QRS centre's index in the medians
    std::vector<AnalysisResult::Beat> detected;
    std::vector<double> rrMs; // every RR interval, in order
    double rrSamples = 0.0;   // the median RR interval
    int averaged = 0;
    std::string problem; // why no median beat could be made; empty when they were

    static RestingBeats from(const LeadSignals& data, int rate);
};

} // namespace corvana::quendra
