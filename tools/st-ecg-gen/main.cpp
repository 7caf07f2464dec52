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
//
// Usage: st-ecg-gen --rate-table [--seed N] [--rate HZ] [--seconds S] [--noise X] [--ectopic N]
//   Writes no record: makes one record for each heart rate from 60 to 180 bpm in steps of 10
//   (--ectopic defaults to 2 here: bigeminy, every other beat premature ventricular, the premature
//   beat at 62 % of the interval), feeds it through the ST template library as the live path does
//   and prints one line per rate, the library's heart rate read once a second after the first 20 s:
//     hr BPM annotated BPM median BPM lowest BPM highest BPM within5 yes|no
//   (annotated: the record's beats per minute over the same span; within5: every reading within
//   5 bpm of it), then "within5 N of M".
// See SyntheticStEcg.h for the model. Exit status 0 on success, 1 when a file cannot be written,
// 2 on bad arguments.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/st-ecg-gen/RateCheck.h"
#include "tools/st-ecg-gen/SyntheticStEcg.h"

namespace corvana {

namespace {

using corvana::SyntheticStEcg;

constexpr double kSettleSeconds = 20.0; // the library's learning and its first templates
constexpr int kLowestTableBpm = 60;
constexpr int kHighestTableBpm = 180;
constexpr int kTableStepBpm = 10;
constexpr double kToleranceBpm = 5.0;
constexpr int kTableEctopicEvery = 2; // bigeminy

bool number(const char* text, double low, double high, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

int printRateTable(SyntheticStEcg::Options options)
{
    int within = 0, rows = 0;
    for (int bpm = kLowestTableBpm; bpm <= kHighestTableBpm; bpm += kTableStepBpm, ++rows) {
        options.heartRate = bpm;
        const RateReading r = readHeartRate(SyntheticStEcg(options), kSettleSeconds);
        const bool ok = std::abs(r.lowestBpm - r.annotatedBpm) <= kToleranceBpm
            && std::abs(r.highestBpm - r.annotatedBpm) <= kToleranceBpm;
        within += ok ? 1 : 0;
        std::printf("hr %d annotated %.1f median %d lowest %d highest %d within5 %s\n", bpm, r.annotatedBpm, r.medianBpm,
                    r.lowestBpm, r.highestBpm, ok ? "yes" : "no");
    }
    std::printf("within5 %d of %d\n", within, rows);
    return 0;
}

} // namespace

} // namespace corvana

using namespace corvana;

int main(int argc, char** argv)
{
    SyntheticStEcg::Options options;
    std::string record;
    bool rateTable = false;
    int ectopic = -1; // not given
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
            ectopic = static_cast<int>(value);
        else if (arg == "--rate-table")
            rateTable = true;
        else if (record.empty() && !arg.starts_with("-"))
            record = arg;
        else {
            std::fprintf(stderr, "usage: st-ecg-gen [--seed N] [--rate HZ] [--seconds S] [--hr BPM] [--noise X] "
                                 "[--ectopic N] RECORD\n       st-ecg-gen --rate-table [--seed N] [--rate HZ] "
                                 "[--seconds S] [--noise X] [--ectopic N]\n");
            return 2;
        }
    }
    options.ectopicEvery = ectopic >= 0 ? ectopic : (rateTable ? kTableEctopicEvery : 0);
    if (rateTable)
        return printRateTable(options);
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
