#pragma once

#include "libs/quendra/AnalysisTypes.h"

#include <array>
#include <vector>

namespace corvana::quendra {

// The wave marks of the median beats: for each lead and for all leads together.
struct Delineation
{
    WaveMarks global = kNoMarks;
    std::array<WaveMarks, kLeadCount> leads{};
};

// Finds P, QRS and T onsets and offsets on median beats.
// QRS: in every lead where the slope leaves and rejoins its noise floor; the global marks
// are nearly the earliest onset and latest offset over the leads (one lead may run ahead).
// T: the offset by the trapezium-area method in every lead; the global offset from the
// leads with the largest T waves. P: the knees of the spatial magnitude in the PR interval.
class WaveDelineator
{
public:
    // offset: the QRS centre's index in the median beats; rrSamples: the dominant RR interval.
    WaveDelineator(int rate, int offset, double rrSamples);

    Delineation delineate(const LeadBeats& beats) const;
    // The global QRS onset alone (used to place the isoelectric knots of every beat).
    int qrsOnset(const LeadBeats& beats) const;

private:
    struct Extent
    {
        int onset = kAbsent, offset = kAbsent;
        double size = 0.0; // the steepest slope, above the noise floor
    };
    struct TWave
    {
        int onset = kAbsent, peak = kAbsent, offset = kAbsent;
        double amplitude = 0.0;
        bool settled = false; // the offset lies before the search limit
    };

    Extent leadQrs(const std::vector<double>& smooth) const;
    Extent globalQrs(const std::array<Extent, kLeadCount>& leads) const;
    TWave leadT(const std::vector<double>& smooth, Extent qrs) const;
    void globalT(const std::array<TWave, kLeadCount>& t, WaveMarks& marks) const;
    static bool measurable(const TWave& t, double largest);
    static int weightedMedian(std::vector<const TWave*> waves, int TWave::*mark);
    void pWaves(const LeadBeats& smooth, Delineation& d) const;
    int ms(double milliseconds) const;

    int rate_;
    int offset_;
    double rr_;
};

} // namespace corvana::quendra
