#pragma once

#include "libs/quendra/RestingBeats.h"

namespace corvana::quendra {

// The atrial activity of a resting recording: what is left when every beat's median QRS-T is
// subtracted from it (average beat subtraction, Slocum et al. 1992; Stridh and Sörnmo 2001).
// P waves that stand before every beat go with the median; fibrillatory f waves of 4-9 Hz do
// not, nor do a flutter's F waves, which unlike f waves repeat at a steady cycle.
struct AtrialActivity
{
    double wavesUv = 0.0;      // RMS of the 4-9 Hz remainder, in the lead where it stands highest above its noise
    double noiseUv = 0.0;      // RMS of the 15-40 Hz remainder in that lead
    double organization = 0.0; // that remainder's highest autocorrelation at a cycle of 160-360 ms; 0 without waves

    // f waves: at least this RMS and this many times the noise, and no steady cycle.
    static constexpr double kFibrillatoryUv = 12.0;
    static constexpr double kAboveNoise = 2.5;
    static constexpr double kFlutterOrganization = 0.8;
    bool fibrillatory() const
    {
        return wavesUv >= kFibrillatoryUv && wavesUv >= kAboveNoise * noiseUv && organization < kFlutterOrganization;
    }

    static AtrialActivity of(const RestingBeats& beats, int rate);
};

} // namespace corvana::quendra
