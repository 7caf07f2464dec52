// st-eval: ST levels and beat detection of the ST template library on a WFDB record.
//
// Usage: st-eval [--annotator NAME] [--add-st UV] RECORD
//   RECORD  path of the record without extension (RECORD.hea and its signal files, format 16
//           or 212). Each signal feeds the lead its description names (I, II, III, aVR, aVL, aVF,
//           V1..V6, in any case; MIT-BIH's MLII feeds II); other signals are left out and the
//           leads nobody feeds stay at 0. The record goes in sample by sample at its own rate.
//   --annotator NAME  reference beats: RECORD.NAME (default atr); LUDB records have one
//           delineation file per lead (i, ii, ..., v6) whose QRS peaks serve.
//   --add-st UV  run the record again with UV micro-volts added to each lead between the QRS
//           end and the T end that the lead's delineation file marks (LUDB's layout, RECORD.i ...
//           RECORD.v6), with 20 ms ramps, and report how much the measured ST moved.
//
// Prints, from the templates at the end of the record, one line per lead the record feeds:
//   lead NAME st60 UV st80 UV slope MVS
// (ST level in micro-volts at J + 60 and J + 80 ms against the PR level, ST slope in mV/s from J
// to J + 60 ms); with --add-st two lines per lead:
//   shift NAME added UV st60 UV st80 UV
//   shift-own NAME added UV st60 UV st80 UV
// (the change of the two levels that the shift made: "shift" as the program measures an exercise,
// the unshifted record's templates handed over as rest templates and the shifted record measured
// at their Z and J; "shift-own" at the Z and J of the shifted record's own templates); then, when
// the reference annotation file exists, the beat matching line, scored as qrs-eval scores it (AAMI
// EC57: 150 ms window, from minute 5 on for records of 10 minutes or more, ventricular flutter
// left out):
//   record NAME beats N tp N fn N fp N se PCT ppv PCT
// Exit status 0 on success, 1 on an unreadable record, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/st-eval/StEvaluation.h"

namespace corvana {

namespace {

void usage()
{
    std::fprintf(stderr, "usage: st-eval [--annotator NAME] [--add-st UV] RECORD\n");
}

bool parseMicrovolts(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value > -5000.0 && value < 5000.0;
}

void printShifts(const char* kind, const std::vector<corvana::LeadSt>& shifted,
                 const std::vector<corvana::LeadSt>& leads, double added)
{
    for (std::size_t i = 0; i < shifted.size() && i < leads.size(); ++i)
        std::printf("%s %s added %.0f st60 %d st80 %d\n", kind, shifted[i].lead.c_str(), added,
                    shifted[i].st60 - leads[i].st60, shifted[i].st80 - leads[i].st80);
}

void printResult(const corvana::StEvalResult& result, double added)
{
    for (const auto& lead : result.leads)
        std::printf("lead %s st60 %d st80 %d slope %.2f\n", lead.lead.c_str(), lead.st60, lead.st80, lead.slope);
    printShifts("shift", result.shiftedAgainstRest, result.leads, added);
    printShifts("shift-own", result.shifted, result.leads, added);
    if (result.scored) {
        const corvana::BeatComparison& c = result.counts;
        std::printf("record %s beats %d tp %d fn %d fp %d se %.2f ppv %.2f\n", result.record.c_str(), c.beats, c.tp,
                    c.fn, c.fp, c.sensitivityPercent(), c.positivePredictivityPercent());
    }
}

} // namespace

} // namespace corvana

using namespace corvana;

int main(int argc, char** argv)
{
    corvana::StEvalOptions options;
    std::string recordPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--annotator" && i + 1 < argc) {
            options.annotator = argv[++i];
        } else if (arg == "--add-st" && i + 1 < argc) {
            if (!parseMicrovolts(argv[++i], options.addStUv)) {
                std::fprintf(stderr, "st-eval: bad value for --add-st: %s\n", argv[i]);
                return 2;
            }
        } else if (recordPath.empty() && !arg.starts_with("-")) {
            recordPath = arg;
        } else {
            usage();
            return 2;
        }
    }
    if (recordPath.empty() || options.annotator.empty()) {
        usage();
        return 2;
    }
    corvana::StEvalResult result;
    std::string error;
    if (!corvana::evaluateSt(recordPath, options, result, error)) {
        std::fprintf(stderr, "st-eval: %s\n", error.c_str());
        return 1;
    }
    printResult(result, options.addStUv);
    return 0;
}
