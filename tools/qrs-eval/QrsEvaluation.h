#pragma once

#include <string>
#include <vector>

#include "tools/qrs-eval/BeatMatcher.h"
#include "tools/qrs-eval/WfdbAnnotations.h"

namespace corvana {

struct QrsEvaluationOptions {
    int lead = -1;     // record signal fed to all three detector inputs; -1: I, II, V1 by name, else signal 0
    int mainsHz = 60;  // mains frequency of the comb and the detector's notches (the MIT-BIH recordings are American)
    bool smoothing = true; // muscle-noise smoother on, as a new amplifier connection has it
};

struct QrsEvaluationResult {
    std::string record;
    std::vector<int> inputs; // record signals fed to the detector inputs I, II, V1
    BeatComparison counts;
};

// The live detector's rate: the acquisition delivers 500 samples per second.
constexpr int kDetectorRateHz = 500;

// Runs the live detector over RECORD (path without extension) and compares its beats with
// RECORD.atr. Returns false and fills error when the record cannot be read or the lead is absent.
bool evaluateRecord(const std::string& recordPath, const QrsEvaluationOptions& options, QrsEvaluationResult& result,
                    std::string& error);

// Scores detected beat times (seconds) against a record's reference annotations by the rule
// above: from minute 5 for records of 10 minutes or more, ventricular flutter left out.
BeatComparison scoreBeats(const std::vector<WfdbAnnotation>& annotations, double fs, double recordSeconds,
                          const std::vector<double>& detected);

// Linear interpolation of a signal from one rate to another, the first samples aligned.
std::vector<double> resampleLinear(const std::vector<double>& in, double fromHz, double toHz);

} // namespace corvana
