#pragma once

#include "libs/quendra/AnalysisTypes.h"
#include "libs/quendra/RestingBeats.h"

namespace corvana::quendra {

// Whether a P wave found on the median beats stands before every beat: in sinus rhythm
// each beat repeats the median's P wave, in atrial fibrillation the median only averages
// fibrillation waves into a hump that no single beat shows.
class PWaveConsistency
{
public:
    // The mean correlation of the beats' P-wave spans with the median's, over the
    // independent leads; 0 when there is no P wave or no beat to compare.
    static double score(const RestingBeats& beats, const WaveMarks& global);

    // Below this mean correlation the P wave is no P wave of every beat.
    static constexpr double kConsistent = 0.65;
    // In an irregular rhythm, or over fibrillatory waves, the median's hump of averaged f waves
    // still correlates with single beats up to about 0.8: a P wave must stand out more clearly.
    static constexpr double kConsistentInFibrillation = 0.8;
};

} // namespace corvana::quendra
