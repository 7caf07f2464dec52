// qrs-eval: scores the live QRS detector on a WFDB reference record.
//
// Usage: qrs-eval [--lead N] [--mains HZ] [--no-emg] RECORD
//   RECORD  path of the record without extension, e.g. /data/ecg/mitdb/100; RECORD.hea,
//           its signal files (format 212 or 16) and the reference beats RECORD.atr are read.
//   --lead N    the record signal to use (default: leads named I, II and V1 when the record
//               has all three, else signal 0).
//   --mains HZ  mains frequency of the mains comb and the detector's input notches (default 60,
//               as the MIT-BIH recordings were made on 60 Hz mains; 0 switches both off).
//   --no-emg    leave the muscle-noise smoother out (the amplifier's "EM OFF" setting).
//
// The signal is resampled to 500 Hz by linear interpolation and run through what the live
// acquisition does in front of the detector: start-up blanking, scaling to 16-bit micro-volts,
// the mains comb, the 40 Hz low-pass and the muscle-noise smoother (no high-pass). The detector
// watches leads I, II and V1; records without those three (all MIT-BIH records have two leads)
// feed the one chosen lead to all three inputs. Detections are dated back by the delay of the
// filters and of the detector's threshold crossing before matching.
//
// Detections are matched to the reference beat annotations by the AAMI EC57 rule: a window
// of 0.15 s, scoring from minute 5 on for records of 10 minutes or more (from the start for
// shorter ones), ventricular flutter episodes left out, only beat codes counted as beats.
// Prints one line:  record NAME beats N tp N fn N fp N se PCT ppv PCT
// Exit status 0 on success, 1 on an unreadable record, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/qrs-eval/QrsEvaluation.h"

namespace corvana {

namespace {

void usage()
{
    std::fprintf(stderr, "usage: qrs-eval [--lead N] [--mains HZ] [--no-emg] RECORD\n");
}

bool parseNumber(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 1000)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

} // namespace corvana

using namespace corvana;

int main(int argc, char** argv)
{
    corvana::QrsEvaluationOptions options;
    std::string recordPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--lead" || arg == "--mains") && i + 1 < argc) {
            int& target = arg == "--lead" ? options.lead : options.mainsHz;
            if (!parseNumber(argv[++i], target)) {
                std::fprintf(stderr, "qrs-eval: bad value for %s: %s\n", arg.c_str(), argv[i]);
                return 2;
            }
        } else if (arg == "--no-emg") {
            options.smoothing = false;
        } else if (recordPath.empty() && !arg.starts_with("-")) {
            recordPath = arg;
        } else {
            usage();
            return 2;
        }
    }
    if (recordPath.empty()) {
        usage();
        return 2;
    }

    corvana::QrsEvaluationResult result;
    std::string error;
    if (!corvana::evaluateRecord(recordPath, options, result, error)) {
        std::fprintf(stderr, "qrs-eval: %s\n", error.c_str());
        return 1;
    }
    const corvana::BeatComparison& c = result.counts;
    std::printf("record %s beats %d tp %d fn %d fp %d se %.2f ppv %.2f\n", result.record.c_str(), c.beats, c.tp, c.fn,
                c.fp, c.sensitivityPercent(), c.positivePredictivityPercent());
    return 0;
}
