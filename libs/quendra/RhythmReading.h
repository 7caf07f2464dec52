#pragma once

#include "libs/quendra/AnalysisTypes.h"
#include "libs/quendra/RestingBeats.h"
#include "libs/quendra/RhythmFeatures.h"

namespace corvana::quendra {

// The rhythm read from the beat sequence, the P waves found on the median beats and the atrial
// activity between the beats together: atrial fibrillation is an irregular rhythm, or fibrillatory
// waves, without a P wave before every beat; premature beats in a regular rhythm are no fibrillation.
struct RhythmReading
{
    RhythmFeatures features;
    bool pWaves = false; // the median's P wave stands before every beat

    static RhythmReading of(const RestingBeats& beats, const WaveMarks& global, int rate);
};

} // namespace corvana::quendra
