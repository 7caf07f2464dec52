#pragma once

#include "libs/quendra/AnalysisTypes.h"

#include <optional>

namespace corvana::quendra {

// Durations and intervals of one set of wave marks, in milliseconds.
struct Intervals
{
    std::optional<double> pDuration, pr, qrs, qt, qtcBazett, qtcFridericia;
};

// The standard measurements of a median beat.
class Measurements
{
public:
    // QTc by Bazett (QT / RR^1/2) and Fridericia (QT / RR^1/3), RR in seconds.
    static Intervals intervals(const WaveMarks& marks, int rate, double rrMs);
    // The frontal-plane axis of a wave, degrees from -179 to 180: the direction of its net
    // area in leads I and aVF (aVF sees the vertical component at sqrt(3)/2 of its size).
    // None when the span is empty or the wave has no net area.
    static std::optional<int> axis(const LeadBeats& beats, int from, int to);
    // The net area of a lead over [from, to], micro-volt samples.
    static double area(const std::vector<double>& beat, int from, int to);
};

} // namespace corvana::quendra
