// sound-gen: writes the four sounds of the test's sound player (zkStressTestSoundObject) as
// 16-bit mono PCM WAV files at 22,050 samples per second:
//
//   beat.wav        a 30 ms click (1.5 kHz, decaying within a few ms) on each heart-rate report
//   nextLevel.wav   a rising two-note chime (E5 then A5, bell-like partials) when a stage starts
//   auto_event.wav  three short C6 beeps when an automatic event is raised
//   begin_bp.wav    a soft rising sweep (440 to 880 Hz) when a blood-pressure measurement starts
//
//   sound-gen [--out DIR]   write the files (default: resources/zkStressTestSoundObject)
//   sound-gen --check DIR   exit 1 when a file in DIR differs from what it would write
//
// Every tone fades in and out over a few milliseconds so that no sound starts or ends with a
// click of its own. After changing a sound, regenerate and commit:
//   cmake --build build --target sound-gen && build/bin/sound-gen
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corvana {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

int count(double seconds)
{
    return static_cast<int>(std::lround(seconds * kRate));
}

// Raised-cosine fade at both ends.
double edges(int i, int n, double fadeSeconds)
{
    const int fade = count(fadeSeconds);
    const int fromEdge = std::min(i, n - 1 - i);
    return fromEdge >= fade ? 1.0 : 0.5 - 0.5 * std::cos(kPi * fromEdge / fade);
}

// A struck note: the partials 1, 2 and 3 of `hz`, decaying with time constant `decay`.
Samples bell(double hz, double seconds, double decay)
{
    const int n = count(seconds);
    Samples out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tone = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t) + 0.1 * std::sin(6 * kPi * hz * t);
        out[static_cast<std::size_t>(i)] = tone / 1.4 * std::exp(-t / decay) * edges(i, n, 0.003);
    }
    return out;
}

Samples beep(double hz, double seconds)
{
    const int n = count(seconds);
    Samples out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = std::sin(2 * kPi * hz * i / kRate) * edges(i, n, 0.005);
    return out;
}

Samples silence(double seconds)
{
    return Samples(static_cast<std::size_t>(count(seconds)), 0.0);
}

Samples joined(std::initializer_list<Samples> parts)
{
    Samples out;
    for (const Samples& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Samples click()
{
    return bell(1500.0, 0.030, 0.004);
}

Samples chime()
{
    return joined({bell(659.26, 0.18, 0.12), bell(880.0, 0.42, 0.16)});
}

Samples alarm()
{
    return joined({beep(1046.5, 0.09), silence(0.06), beep(1046.5, 0.09), silence(0.06), beep(1046.5, 0.09)});
}

Samples sweep()
{
    const int n = count(0.40);
    Samples out(static_cast<std::size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double hz = 440.0 * std::pow(2.0, static_cast<double>(i) / n);
        phase += 2 * kPi * hz / kRate;
        out[static_cast<std::size_t>(i)] = 0.7 * std::sin(phase) * edges(i, n, 0.02);
    }
    return out;
}

void put(std::string& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::string wav(const Samples& samples, double loudness)
{
    const auto dataBytes = static_cast<uint32_t>(2 * samples.size());
    std::string bytes = "RIFF";
    put(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(bytes, 16, 4);
    put(bytes, 1, 2); // PCM
    put(bytes, 1, 2); // mono
    put(bytes, kRate, 4);
    put(bytes, 2 * kRate, 4);
    put(bytes, 2, 2);
    put(bytes, 16, 2);
    bytes += "data";
    put(bytes, dataBytes, 4);
    for (const double s : samples)
        put(bytes, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * loudness * 32767.0))), 2);
    return bytes;
}

struct Sound
{
    const char* file;
    std::string bytes;
};

std::vector<Sound> sounds()
{
    return {{"beat.wav", wav(click(), 0.6)},
            {"nextLevel.wav", wav(chime(), 0.5)},
            {"auto_event.wav", wav(alarm(), 0.5)},
            {"begin_bp.wav", wav(sweep(), 0.5)}};
}

int check(const std::string& dir)
{
    int status = 0;
    for (const Sound& sound : sounds()) {
        std::ifstream in(dir + "/" + sound.file, std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (kept != sound.bytes) {
            std::fprintf(stderr, "%s/%s differs from what sound-gen makes; run sound-gen --out %s\n", dir.c_str(),
                         sound.file, dir.c_str());
            status = 1;
        }
    }
    return status;
}

} // namespace

} // namespace corvana

using namespace corvana;

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0)
        return check(argv[2]);
    std::string out = CORVANA_SOURCE_DIR "/resources/zkStressTestSoundObject";
    if (argc == 3 && std::strcmp(argv[1], "--out") == 0)
        out = argv[2];
    else if (argc != 1) {
        std::fprintf(stderr, "usage: sound-gen [--out DIR] | --check DIR\n");
        return 2;
    }
    for (const Sound& sound : sounds()) {
        std::ofstream file(out + "/" + sound.file, std::ios::binary | std::ios::trunc);
        file << sound.bytes;
        if (!file) {
            std::fprintf(stderr, "cannot write %s/%s\n", out.c_str(), sound.file);
            return 1;
        }
    }
    return 0;
}
