#include "tools/ecg-demo-gen/DemoEcgModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvana::demo {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kBlockSamples = 80;             // the player reads the exercise file in 80-sample blocks
constexpr double kFirstBeatOffsetRr = 0.4;    // first R this many RR after the file start
constexpr double kExerciseSwaySeconds = 3.0;  // period of the beat-to-beat rate sway while exercising
constexpr double kIntensityFloorAboveRest = 15.0; // bpm above rest before the heart shows any effort
constexpr double kBeatWindowBefore = 0.35;    // s before R that a beat's waves reach (P wave)
constexpr double kRespiratoryHz = 0.25;
constexpr double kSlowDriftHz = 0.07;
constexpr double kRestMuscleNoiseUv = 6.0;
constexpr double kPeakExtraMuscleNoiseUv = 22.0;

// Wave timings in seconds relative to the R peak.
constexpr double kQTime = -0.024, kQWidth = 0.008;
constexpr double kRWidth = 0.0095;
constexpr double kSTime = 0.026, kSWidth = 0.0095;
constexpr double kJPointStart = 0.035, kJPointRise = 0.02;

double gauss(double t, double centre, double width)
{
    const double z = (t - centre) / width;
    return std::exp(-0.5 * z * z);
}

double smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

struct BeatTiming {
    double pTime, pWidth, tTime, tUp, tDown;
};

// PR and QT shorten as the rate climbs (QT roughly with the square root of RR).
BeatTiming timingFor(double rr, double intensity)
{
    const double root = std::sqrt(rr);
    const double tWidth = 0.045 * root;
    return {-(0.10 + 0.08 * rr), 0.022 * (1.0 - 0.15 * intensity), 0.32 * root - 0.005, 1.1 * tWidth, 0.8 * tWidth};
}

} // namespace

DemoEcgModel::DemoEcgModel(const DemoSpec& spec)
    : spec_(spec)
    , random_(spec.seed)
{
}

double DemoEcgModel::uniform()
{
    // 53 random bits: the same numbers on every standard library (mt19937_64 is fully specified).
    return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

double DemoEcgModel::gaussian()
{
    // Box-Muller, written out so that the output does not depend on the library's distributions.
    const double u1 = std::max(uniform(), 1e-300);
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(kTwoPi * u2);
}

void DemoEcgModel::addBeat(const Beat& beat, std::vector<std::array<double, kStoredLeads>>& signal) const
{
    const double rate = spec_.rateHz;
    const auto total = static_cast<long>(signal.size());
    const BeatTiming timing = timingFor(beat.rr, beat.intensity);
    const double x = beat.intensity;
    const double stWeight = std::pow(x, 1.3);  // depression grows late in the test
    const double after = timing.tTime + 4.0 * timing.tDown;
    const auto first = static_cast<long>(std::floor((beat.rTime - kBeatWindowBefore) * rate));
    const auto last = static_cast<long>(std::ceil((beat.rTime + after) * rate));
    for (long n = first; n <= last; ++n) {
        const long index = ((n % total) + total) % total;
        const double t = n / rate - beat.rTime;
        const double p = gauss(t, timing.pTime, timing.pWidth);
        const double q = gauss(t, kQTime, kQWidth);
        const double r = gauss(t, 0.0, kRWidth);
        const double s = gauss(t, kSTime, kSWidth);
        const double tw = gauss(t, timing.tTime, t < timing.tTime ? timing.tUp : timing.tDown);
        // Horizontal ST: flat from just after J until the T wave takes over.
        const double stWindow = smoothstep((t - kJPointStart) / kJPointRise)
                                * (1.0 - smoothstep((t - (timing.tTime - timing.tUp)) / (timing.tUp + timing.tDown)));
        for (int lead = 0; lead < kStoredLeads; ++lead) {
            const LeadShape& shape = spec_.leads[static_cast<std::size_t>(lead)];
            signal[static_cast<std::size_t>(index)][static_cast<std::size_t>(lead)] +=
                shape.p * (1.0 + 0.4 * x) * p + shape.q * q + shape.r * (1.0 - 0.1 * x) * r
                + shape.s * (1.0 + 0.1 * x) * s + shape.t * (1.0 - 0.1 * x) * tw + shape.stAtPeak * stWeight * stWindow;
        }
    }
}

void DemoEcgModel::addWanderAndNoise(double wanderUv, const std::vector<double>& intensity,
                                     std::vector<std::array<double, kStoredLeads>>& signal)
{
    const std::size_t total = signal.size();
    const double seconds = static_cast<double>(total) / spec_.rateHz;
    for (int lead = 0; lead < kStoredLeads; ++lead) {
        // Whole cycles over the file and zero phase: the wander is 0 at both ends, so the
        // recording loops without a step.
        const double breathCycles = std::max(1.0, std::round(kRespiratoryHz * seconds)) + (lead % 3) - 1;
        const double driftCycles = std::max(1.0, std::round(kSlowDriftHz * seconds)) + (lead % 2);
        const double breathUv = wanderUv * (0.7 + 0.6 * uniform());
        const double driftUv = 0.8 * wanderUv * (0.5 + uniform());
        const double sign = uniform() < 0.5 ? -1.0 : 1.0;
        double previous = gaussian();
        for (std::size_t n = 0; n < total; ++n) {
            const double phase = static_cast<double>(n) / static_cast<double>(total);
            const double x = intensity[n];
            const double wander = sign * (breathUv * (1.0 + 1.5 * x) * std::sin(kTwoPi * breathCycles * phase)
                                          + driftUv * (1.0 + x) * std::sin(kTwoPi * driftCycles * phase));
            // Muscle noise: white noise with the top of the band softened by a two-tap mean.
            const double white = gaussian();
            const double muscle = (white + previous) * std::numbers::sqrt2 * 0.5
                                  * (kRestMuscleNoiseUv + kPeakExtraMuscleNoiseUv * x);
            previous = white;
            signal[n][static_cast<std::size_t>(lead)] += wander + muscle;
        }
    }
}

std::vector<StoredSample> DemoEcgModel::quantise(const std::vector<std::array<double, kStoredLeads>>& signal)
{
    std::vector<StoredSample> out(signal.size());
    for (std::size_t n = 0; n < signal.size(); ++n) {
        for (std::size_t lead = 0; lead < kStoredLeads; ++lead)
            out[n][lead] = static_cast<int16_t>(std::clamp(std::lround(signal[n][lead]), -32768L, 32767L));
    }
    return out;
}

std::vector<StoredSample> DemoEcgModel::resting()
{
    const double meanRr = 60.0 / spec_.staticHR;
    const int beats = spec_.restBeats;
    // Respiratory sinus arrhythmia and a little jitter, then scaled so that the mean RR is
    // exactly the stated resting rate.
    std::vector<double> rr(static_cast<std::size_t>(beats));
    const double breathBeats = 4.0 / meanRr;  // one breath in about 4 s
    double sum = 0.0;
    for (int i = 0; i < beats; ++i) {
        rr[static_cast<std::size_t>(i)] = meanRr * (1.0 + 0.04 * std::sin(kTwoPi * i / breathBeats) + 0.01 * gaussian());
        sum += rr[static_cast<std::size_t>(i)];
    }
    for (double& interval : rr)
        interval *= beats * meanRr / sum;

    const auto total = static_cast<std::size_t>(std::lround(beats * meanRr * spec_.rateHz));
    std::vector<std::array<double, kStoredLeads>> signal(total, std::array<double, kStoredLeads>{});
    double rTime = kFirstBeatOffsetRr * meanRr;
    for (double interval : rr) {
        addBeat({rTime, interval, 0.0}, signal);
        rTime += interval;
    }
    addWanderAndNoise(35.0, std::vector<double>(total, 0.0), signal);
    return quantise(signal);
}

double DemoEcgModel::bpmAt(double seconds) const
{
    const ExerciseCourse& course = spec_.course;
    const double rise = course.plateauBpm - spec_.staticHR;
    const double returnStart = course.totalSeconds - course.returnSeconds;
    if (seconds < returnStart)
        return spec_.staticHR + rise * smoothstep(seconds / course.climbSeconds);
    return course.plateauBpm - rise * smoothstep((seconds - returnStart) / course.returnSeconds);
}

std::vector<DemoEcgModel::Beat> DemoEcgModel::exerciseBeats(double seconds)
{
    const double intensityFloor = spec_.staticHR + kIntensityFloorAboveRest;
    // Whole sway cycles over the file, so that the sway continues across the rewind.
    const double swayCycles = std::round(seconds / kExerciseSwaySeconds);
    std::vector<Beat> beats;
    double elapsed = 0.0;
    while (elapsed < seconds) {
        const double bpm = bpmAt(elapsed);
        const double x = std::clamp((bpm - intensityFloor) / (spec_.course.plateauBpm - intensityFloor), 0.0, 1.0);
        // Rate variability fades as the exercise gets harder.
        const double sway = std::sin(kTwoPi * swayCycles * elapsed / seconds);
        const double rr = 60.0 / bpm * (1.0 + 0.02 * (1.0 - x) * sway + 0.006 * gaussian());
        beats.push_back({elapsed, rr, x});
        elapsed += rr;
    }
    // The last interval overshoots the file; drop it when that is nearer, then stretch the train
    // so that the last interval ends exactly where the first beat comes round again.
    if (beats.size() > 1 && elapsed - seconds > 0.5 * beats.back().rr) {
        elapsed -= beats.back().rr;
        beats.pop_back();
    }
    const double stretch = seconds / elapsed;
    const double offset = kFirstBeatOffsetRr * beats.front().rr * stretch;
    for (Beat& beat : beats) {
        beat.rTime = offset + beat.rTime * stretch;
        beat.rr *= stretch;
    }
    return beats;
}

std::vector<StoredSample> DemoEcgModel::exercise()
{
    const auto blocks = static_cast<std::size_t>(std::lround(spec_.course.totalSeconds * spec_.rateHz / kBlockSamples));
    const std::size_t total = blocks * kBlockSamples;
    const std::vector<Beat> beats = exerciseBeats(static_cast<double>(total) / spec_.rateHz);
    std::vector<std::array<double, kStoredLeads>> signal(total, std::array<double, kStoredLeads>{});
    std::vector<double> intensity(total, 0.0);
    for (std::size_t i = 0; i < beats.size(); ++i) {
        addBeat(beats[i], signal);
        const auto from = static_cast<std::size_t>(beats[i].rTime * spec_.rateHz);
        const std::size_t to = i + 1 < beats.size() ? static_cast<std::size_t>(beats[i + 1].rTime * spec_.rateHz) : total;
        std::fill(intensity.begin() + static_cast<long>(std::min(from, total)),
                  intensity.begin() + static_cast<long>(std::min(to, total)), beats[i].intensity);
    }
    addWanderAndNoise(45.0, intensity, signal);
    return quantise(signal);
}

} // namespace corvana::demo
