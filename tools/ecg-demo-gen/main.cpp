// ecg-demo-gen: writes the demo recordings that the simulated amplifier plays.
//
//   ecg-demo-gen [--out DIR] [--seed N]
//
// Writes DIR/<demo>/Info.plist ("rate", "staticHR", "stressSections"), StaticECG.dat (resting)
// and StressECG.dat (exercise) for each demo below; DIR defaults to resources/ECGsDemo.
// The .dat files are 16-byte records of I, II, V1..V6 as little-endian int16 micro-volts;
// the player rebuilds III, aVR, aVL and aVF from I and II.
//
// The output depends only on the seed (default 20261214; each demo adds its index), so
// the committed files can be reproduced byte for byte:
//   cmake --build build --target ecg-demo-gen && build/bin/ecg-demo-gen --out resources/ECGsDemo
// and `ctest -R ecg_demo_gen` checks that the committed files are exactly what it makes.
//
// Demos: "Tum" (resting 72 bpm, the default demo) and "Vera" (resting 64 bpm, smaller
// voltages). Their exercise climbs from the resting rate over the first 13 or 14 minutes to
// about 88 % or 86 % of the predicted maximum (220 - age) of a 65-year-old patient, 136 and
// 133 bpm, holds it, and returns to the resting rate over the last 3 minutes. With the plateau
// both show a horizontal ST depression of about 120..160 uV in II, aVF and V4..V6.
//
// The exercise is made of sections of 6.4 to 9.6 s, each at one rate in whole beats and whole
// 80-sample blocks and made to loop onto itself. "stressSections" lists them in file order, each
// a dictionary of "blocks" (its length) and "bpm" (its rate), so that a player may follow the
// demo patient's rate section by section instead of playing the file straight through.
//
// Lengths: 30 s of rest (a whole number of beats, so it loops seamlessly) and 30 minutes of
// exercise at 500 samples/s (14.4 MB): longer than a test, and should a test outlast it, the
// player's rewind joins the resting rate of the end to that of the start, beat for beat.
#include "tools/ecg-demo-gen/DemoEcgModel.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvana {

namespace {

using corvana::demo::DemoEcgModel;
using corvana::demo::DemoSpec;
using corvana::demo::StoredSample;

constexpr uint64_t kDefaultSeed = 20261214;
constexpr int kRateHz = 500;
constexpr int kRestSeconds = 30;
constexpr double kExerciseSeconds = 30 * 60;
constexpr double kReturnSeconds = 3 * 60;

// Per lead I, II, V1..V6: P, Q, R, S, T and ST on the plateau, in micro-volts. Leads I and
// II give a normal axis of about 55 degrees; V1 to V6 show the R wave growing and the S wave
// shrinking, with the transition at V3. ST depression is deepest in II and V4..V6
// (about 100..200 uV), as in exercise-induced ischaemia.
std::vector<DemoSpec> demos(uint64_t seed)
{
    return {
        {"Tum", seed, kRateHz, 72, 72 * kRestSeconds / 60, {13 * 60, 136.0, kExerciseSeconds, kReturnSeconds},
         {{{70, -50, 650, -90, 200, -40},
           {130, -70, 1150, -140, 300, -160},
           {60, 0, 220, -950, 60, 20},
           {80, 0, 450, -1350, 420, -20},
           {80, -20, 850, -800, 480, -70},
           {85, -50, 1350, -420, 430, -160},
           {85, -80, 1250, -220, 360, -180},
           {80, -90, 950, -100, 280, -150}}}},
        {"Vera", seed + 1, kRateHz, 64, 64 * kRestSeconds / 60, {14 * 60, 133.0, kExerciseSeconds, kReturnSeconds},
         {{{60, -30, 450, -80, 160, -30},
           {120, -50, 1000, -120, 260, -165},
           {50, 0, 180, -800, 50, 15},
           {70, 0, 380, -1100, 350, -20},
           {70, -15, 700, -650, 400, -60},
           {75, -40, 1100, -350, 380, -150},
           {75, -60, 1000, -180, 300, -175},
           {70, -70, 800, -90, 240, -150}}}},
    };
}

bool writeRecords(const std::filesystem::path& path, const std::vector<StoredSample>& samples)
{
    std::vector<char> bytes;
    bytes.reserve(samples.size() * 16);
    for (const StoredSample& sample : samples) {
        for (int16_t value : sample) {
            const auto v = static_cast<uint16_t>(value);
            bytes.push_back(static_cast<char>(v & 0xff));
            bytes.push_back(static_cast<char>(v >> 8));
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool writeInfo(const std::filesystem::path& path, const DemoSpec& spec,
               const std::vector<corvana::demo::ExerciseSection>& sections)
{
    std::ofstream out(path, std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n"
        << "\t<key>rate</key>\n\t<integer>" << spec.rateHz << "</integer>\n"
        << "\t<key>staticHR</key>\n\t<integer>" << spec.staticHR << "</integer>\n"
        << "\t<key>stressSections</key>\n\t<array>\n";
    char bpm[32];
    for (const corvana::demo::ExerciseSection& section : sections) {
        std::snprintf(bpm, sizeof bpm, "%.4f", section.bpm);
        out << "\t\t<dict><key>blocks</key><integer>" << section.blocks << "</integer><key>bpm</key><real>" << bpm
            << "</real></dict>\n";
    }
    out << "\t</array>\n</dict>\n</plist>\n";
    return static_cast<bool>(out);
}

int usage()
{
    std::fprintf(stderr, "usage: ecg-demo-gen [--out DIR] [--seed N]\n");
    return 2;
}

} // namespace

} // namespace corvana

using namespace corvana;

int main(int argc, char** argv)
{
    std::filesystem::path outDir = "resources/ECGsDemo";
    uint64_t seed = kDefaultSeed;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            outDir = argv[++i];
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::stoull(argv[++i]);
        else
            return usage();
    }
    for (const DemoSpec& spec : demos(seed)) {
        const std::filesystem::path dir = outDir / spec.name;
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        DemoEcgModel model(spec);
        const std::vector<StoredSample> rest = model.resting();
        const corvana::demo::ExerciseRecording stress = model.exercise();
        if (error || !writeInfo(dir / "Info.plist", spec, stress.sections) || !writeRecords(dir / "StaticECG.dat", rest)
            || !writeRecords(dir / "StressECG.dat", stress.samples)) {
            std::fprintf(stderr, "ecg-demo-gen: cannot write %s\n", dir.c_str());
            return 1;
        }
        std::printf("%s: %zu resting and %zu exercise samples in %zu sections at %d Hz, resting rate %d bpm\n",
                    spec.name, rest.size(), stress.samples.size(), stress.sections.size(), spec.rateHz, spec.staticHR);
    }
    return 0;
}
