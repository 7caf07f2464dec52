#pragma once

#include <string>
#include <vector>

#include "tools/qrs-eval/BeatMatcher.h"

namespace corvana {

struct StEvalOptions {
    std::string annotator = "atr"; // reference beats: RECORD.<annotator>
    double addStUv = 0.0;          // when not 0: ST shift added between each lead's QRS end and T end
};

// ST of one lead from the templates at the end of a record.
struct LeadSt {
    std::string lead;
    int st60 = 0;       // micro-volts at J + 60 ms against the PR level
    int st80 = 0;       // at J + 80 ms
    double slope = 0.0; // mV/s from J to J + 60 ms
};

struct StEvalResult {
    std::string record;
    std::vector<LeadSt> leads;   // the leads the record feeds, in lead order
    // With options.addStUv, the same leads of the shifted record: measured at the marks its own
    // templates give; and as the program measures an exercise, the unshifted record's templates
    // handed over as rest templates and measured at their Z and J.
    std::vector<LeadSt> shifted;
    std::vector<LeadSt> shiftedAgainstRest;
    bool scored = false;         // the reference beats were there
    BeatComparison counts;
};

// Feeds a WFDB record sample by sample through the ST template library, each signal into the
// lead its description names, and measures the templates at the end; scores the beats against
// RECORD.<annotator> when that file exists. With addStUv, runs the record again with the shift
// added on each lead between the QRS end and the T end that the lead's own delineation file
// (RECORD.i, RECORD.ii, ..., LUDB's layout) marks; a lead whose file marks no beat takes the
// other leads' median QRS end and T end. False with error when the record cannot be read, no
// signal names a lead, a delineation file is missing, or (with addStUv) the unshifted record
// leaves no templates to measure against.
bool evaluateSt(const std::string& recordPath, const StEvalOptions& options, StEvalResult& result, std::string& error);

// Lead index (0 I ... 11 V6) of a signal description: "I", "ii", "aVF", "V5", "MLII"; -1 for others.
int leadIndexOf(const std::string& description);

} // namespace corvana
