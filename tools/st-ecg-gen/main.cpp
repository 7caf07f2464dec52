// st-ecg-gen: writes a synthetic 12-lead record of known ST for measuring the ST template library.
//
// Usage: st-ecg-gen [--seed N] [--rate HZ] [--seconds S] [--hr BPM] [--noise X] [--ectopic N] RECORD
//   Writes RECORD.hea, RECORD.dat (WFDB format 16, 1 unit per micro-volt, signals I, II, III, aVR,
//   aVL, aVF, V1..V6) and RECORD.atr (every R peak: N, or V for a premature ventricular beat).
//   --seed N     picks the wave sizes, ST levels and slopes, rhythm and noise (default 1)
//   --rate HZ    samples per second (default 500)
//   --seconds S  length (default 120)
//   --hr BPM     mean heart rate (default 75)
//   --noise X    scale of the baseline wander (150 uV), muscle noise (15 uV RMS) and 50 Hz mains
//                (20 uV); 0 for a clean record (default 1)
//   --ectopic N  every N-th beat premature ventricular (default 0: none)
// Prints the true ST of every lead in st-eval's form, so that the two outputs compare line by line:
//   lead NAME st60 UV st80 UV slope MVS
// See SyntheticStEcg.h for the model. Exit status 0 on success, 1 when a file cannot be written,
// 2 on bad arguments.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/st-ecg-gen/SyntheticStEcg.h"

namespace corvana {

namespace {

using corvana::SyntheticStEcg;

bool number(const char* text, double low, double high, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

} // namespace

} // namespace corvana

using namespace corvana;

int main(int argc, char** argv)
{
    SyntheticStEcg::Options options;
    std::string record;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double value = 0.0;
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue && number(argv[++i], 0, 1e15, value))
            options.seed = static_cast<uint64_t>(value);
        else if (arg == "--rate" && hasValue && number(argv[++i], 100, 2000, value))
            options.rate = static_cast<int>(value);
        else if (arg == "--seconds" && hasValue && number(argv[++i], 5, 36000, value))
            options.seconds = value;
        else if (arg == "--hr" && hasValue && number(argv[++i], 30, 200, value))
            options.heartRate = value;
        else if (arg == "--noise" && hasValue && number(argv[++i], 0, 10, value))
            options.noise = value;
        else if (arg == "--ectopic" && hasValue && number(argv[++i], 0, 1000, value))
            options.ectopicEvery = static_cast<int>(value);
        else if (record.empty() && !arg.starts_with("-"))
            record = arg;
        else {
            std::fprintf(stderr, "usage: st-ecg-gen [--seed N] [--rate HZ] [--seconds S] [--hr BPM] [--noise X] "
                                 "[--ectopic N] RECORD\n");
            return 2;
        }
    }
    if (record.empty()) {
        std::fprintf(stderr, "st-ecg-gen: no RECORD given\n");
        return 2;
    }
    const SyntheticStEcg ecg(options);
    if (!ecg.writeRecord(record)) {
        std::fprintf(stderr, "st-ecg-gen: cannot write %s\n", record.c_str());
        return 1;
    }
    for (int lead = 0; lead < SyntheticStEcg::kLeads; ++lead) {
        const auto& t = ecg.truth()[static_cast<std::size_t>(lead)];
        std::printf("lead %s st60 %ld st80 %ld slope %.2f\n", SyntheticStEcg::leadName(lead), std::lround(t.st60), std::lround(t.st80),
                    t.slope);
    }
    return 0;
}
