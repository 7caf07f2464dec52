#pragma once

#include "libs/quendra/AnalysisResult.h"
#include "tools/qrs-eval/WfdbAnnotations.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace corvana {

// The expert wave boundaries of a LUDB record (one annotation file per lead, each wave a
// triple "(" onset, peak, ")" offset), merged over the leads beat by beat the way global
// measurements are defined: earliest onset and latest offset over the leads.
class LudbReference
{
public:
    // leadsLeftOut: how many of the most outlying single-lead marks a global mark passes over;
    // 1 takes the second earliest onset and second latest offset, so that one lead's stray
    // annotation does not set the global mark.
    explicit LudbReference(int leadsLeftOut = 0) : leadsLeftOut_(leadsLeftOut) {}

    // Global marks of one beat in samples of the record; -1 where no lead annotates it.
    struct Beat
    {
        int peak = 0; // QRS peak, median over the leads
        int pOn = -1, pOff = -1, qrsOn = -1, qrsOff = -1, tOn = -1, tOff = -1;
    };
    // Reference intervals in ms, averaged over the beats that have them.
    struct Intervals
    {
        std::optional<double> p, pr, qrs, qt;
    };
    // Marks in ms from the start of the median-beat window, averaged over the beats that went into it.
    struct Marks
    {
        std::optional<double> pOn, pOff, qrsOn, qrsOff, tOn, tOff;
    };

    // The lead file suffixes in lead order: i ii iii avr avl avf v1 ... v6.
    static const std::array<const char*, 12>& leadSuffixes();

    // Reads RECORD.i ... RECORD.v6; false with error when one is missing or unreadable.
    bool load(const std::string& recordPath, int rate, std::string& error);
    // Builds the beats from annotations already read (one list per lead, lead order).
    void build(const std::array<std::vector<WfdbAnnotation>, 12>& leads, int rate);

    const std::vector<Beat>& beats() const { return beats_; }
    Intervals intervals() const;
    // The marks of the beats the analysis averaged (dominant, wholly inside the recording),
    // each placed in its median-beat window.
    Marks marksIn(const AnalysisResult& result, int templateLength, int recordSamples) const;

private:
    int leadsLeftOut_ = 0;
    int rate_ = 500;
    std::vector<Beat> beats_;
};

} // namespace corvana
