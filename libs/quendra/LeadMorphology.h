#pragma once

#include "libs/quendra/AnalysisTypes.h"

#include <vector>

namespace corvana::quendra {

// The wave amplitudes and shapes of one lead's median beat that the interpretation reads,
// measured against the level at the QRS onset, within the global wave marks.
// Amplitudes in micro-volts (S and Q depths positive), durations in milliseconds.
struct LeadMorphology
{
    // QRS complex
    double qDepth = 0.0, qDurationMs = 0.0; // initial negative wave; a QS complex counts whole
    double rHeight = 0.0;                   // tallest positive wave
    double firstRHeight = 0.0;              // the first positive wave (r of rSR')
    double sDepth = 0.0, sDurationMs = 0.0; // deepest negative wave after the first R
    double rPrimeHeight = 0.0;              // a positive wave after the S (R'), not a rise into the ST
    bool qsComplex = false;                 // no positive wave at all
    double rPeakTimeMs = 0.0;               // QRS onset to the peak of the last positive wave
    double netQrs = 0.0;                    // net QRS area, micro-volt seconds
    double peakToPeak = 0.0;
    double qrsDurationMs = 0.0;             // this lead's own QRS, where it stands out of the baseline
    // ST segment and T wave
    double stJ = 0.0, st60 = 0.0, st80 = 0.0; // at the J point, 60 and 80 ms after it
    double tPositive = 0.0, tNegative = 0.0;  // largest excursions of the T wave (tNegative <= 0)
    double tAmplitude = 0.0;                  // the larger of the two, with its sign
    // P wave
    double pPositive = 0.0, pNegative = 0.0;   // pNegative <= 0
    double pTerminalForce = 0.0;               // negative terminal P: depth (mV) x duration (s), <= 0

    static LeadMorphology measure(const std::vector<double>& beat, const WaveMarks& global, int rate);
};

} // namespace corvana::quendra
