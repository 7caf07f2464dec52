// rest-eval: runs the resting-ECG analysis on a 12-lead WFDB record.
//
// Usage: rest-eval [--reference] RECORD
//   RECORD  path of the record without extension, e.g. /data/ecg/ludb/data/1; RECORD.hea and
//           its signal file are read; age and sex come from the header's "#<age>:" and
//           "#<sex>:" lines when present.
//   --reference  also read LUDB's per-lead delineation files beside the record (RECORD.i,
//           RECORD.ii, ... RECORD.v6) and print the reference values of the same record.
//
// Prints:
//   marks pon MS poff MS qrson MS qrsoff MS toff MS
//       the global wave marks of the median beat, in ms from the start of its window, -1 where absent
//   intervals hr BPM p MS pr MS qrs MS qt MS qtc MS axes P QRS T
//       heart rate, P duration, PR, QRS, QT and QTc (Bazett), frontal axes in degrees ("none" where absent)
//   codes CODE ... [minnesota CODE ...]
//       the interpretation statements and the Minnesota Code terms
// and with --reference:
//   reference p MS pr MS qrs MS qt MS
//       the global reference intervals: per beat the earliest onset and latest offset over the
//       leads, averaged over the annotated beats
//   reference2 p MS pr MS qrs MS qt MS
//       the same from the second earliest onset and second latest offset, so that one lead's
//       stray annotation does not set them
//   refmarks pon MS poff MS qrson MS qrsoff MS toff MS
//       the same global reference marks, each beat placed in the median-beat window of the detected
//       beat it matches, averaged over the beats the analysis put into its median beat
// Exit status 0 on success, 1 on an unreadable record, 2 on bad arguments.
#include "libs/quendra/Analyzer.h"
#include "tools/rest-eval/RestEvaluation.h"

#include <cstdio>
#include <string>

namespace corvana {

} // namespace corvana

using namespace corvana;

int main(int argc, char** argv)
{
    bool withReference = false;
    std::string recordPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--reference") {
            withReference = true;
        } else if (recordPath.empty() && !arg.starts_with("-")) {
            recordPath = arg;
        } else {
            std::fprintf(stderr, "usage: rest-eval [--reference] RECORD\n");
            return 2;
        }
    }
    if (recordPath.empty()) {
        std::fprintf(stderr, "usage: rest-eval [--reference] RECORD\n");
        return 2;
    }
    corvana::RestRecord record;
    std::string error;
    if (!corvana::RestEvaluation::load(recordPath, record, error)) {
        std::fprintf(stderr, "rest-eval: %s\n", error.c_str());
        return 1;
    }
    corvana::LudbReference reference, second(1);
    if (withReference && !(reference.load(recordPath, record.rate, error) && second.load(recordPath, record.rate, error))) {
        std::fprintf(stderr, "rest-eval: %s\n", error.c_str());
        return 1;
    }
    const corvana::AnalysisResult result =
        corvana::Analyzer().analyzeWithData(record.leads, record.rate, record.age, "y", record.gender, false, false);
    if (result.error)
        std::fprintf(stderr, "rest-eval: %s: %s\n", record.name.c_str(), result.errorText.c_str());
    for (const std::string& line : corvana::RestEvaluation::report(record, result, withReference ? &reference : nullptr, withReference ? &second : nullptr))
        std::printf("%s\n", line.c_str());
    return 0;
}
