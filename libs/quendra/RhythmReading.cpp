#include "libs/quendra/RhythmReading.h"

#include "libs/quendra/AtrialActivity.h"
#include "libs/quendra/PWaveConsistency.h"

namespace corvana::quendra {

RhythmReading RhythmReading::of(const RestingBeats& beats, const WaveMarks& global, int rate)
{
    RhythmReading out;
    out.features = RhythmFeatures::from(beats.detected, rate);
    const double consistency = PWaveConsistency::score(beats, global);
    // f waves are looked for only where no clear P wave stands before every beat.
    if (consistency < PWaveConsistency::kConsistentInFibrillation)
        out.features.fibrillatoryWaves = AtrialActivity::of(beats, rate).fibrillatory();
    const double needed = out.features.irregular() ? PWaveConsistency::kConsistentInFibrillation
                                                    : PWaveConsistency::kConsistent;
    out.pWaves = consistency >= needed;
    return out;
}

} // namespace corvana::quendra
