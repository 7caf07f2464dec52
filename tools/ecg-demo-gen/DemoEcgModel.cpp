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
// Exercise sections of 6.4 to 9.6 s: long enough to hold each rate in whole beats to a fraction
// of a beat per minute, short enough for a player to follow a changing rate closely.
constexpr long kShortestSectionBlocks = 40;
constexpr long kLongestSectionBlocks = 60;

// Whether a section of `blocks` leaves a rest of the recording that sections can fill exactly.
bool leavesWholeSections(long remaining, long blocks)
{
    const long after = remaining - blocks;
    return after == 0 || (after >= kShortestSectionBlocks && after <= kLongestSectionBlocks)
           || after >= 2 * kShortestSectionBlocks;
}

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

ExerciseSection DemoEcgModel::sectionNear(double bpm, long remaining) const
{
    const double blockSeconds = double(kBlockSamples) / spec_.rateHz;
    ExerciseSection best{0, 0.0};
    for (long blocks = kShortestSectionBlocks; blocks <= std::min(kLongestSectionBlocks, remaining); ++blocks) {
        if (!leavesWholeSections(remaining, blocks))
            continue;
        const double seconds = double(blocks) * blockSeconds;
        const long beats = std::max(1L, std::lround(bpm * seconds / 60.0));
        const double exact = 60.0 * double(beats) / seconds;
        if (best.bpm == 0.0 || std::abs(exact - bpm) < std::abs(best.bpm - bpm))
            best = {int(blocks), exact};
    }
    return best;
}

std::vector<StoredSample> DemoEcgModel::sectionSamples(const ExerciseSection& section)
{
    const auto total = static_cast<std::size_t>(section.blocks) * kBlockSamples;
    const double seconds = static_cast<double>(total) / spec_.rateHz;
    const auto beats = static_cast<std::size_t>(std::lround(section.bpm * seconds / 60.0));
    const double intensityFloor = spec_.staticHR + kIntensityFloorAboveRest;
    const double x = std::clamp((section.bpm - intensityFloor) / (spec_.course.plateauBpm - intensityFloor), 0.0, 1.0);
    // Rate variability fades as the exercise gets harder; whole sway cycles over the section.
    const double swayCycles = std::max(1.0, std::round(seconds / kExerciseSwaySeconds));
    std::vector<double> rr(beats);
    double sum = 0.0;
    for (std::size_t i = 0; i < beats; ++i) {
        const double sway = std::sin(kTwoPi * swayCycles * double(i) / double(beats));
        rr[i] = 1.0 + 0.02 * (1.0 - x) * sway + 0.006 * gaussian();
        sum += rr[i];
    }
    std::vector<std::array<double, kStoredLeads>> signal(total, std::array<double, kStoredLeads>{});
    const double meanRr = seconds / double(beats);
    double rTime = kFirstBeatOffsetRr * meanRr;
    for (double interval : rr) {
        const double scaled = interval * seconds / sum;
        addBeat({rTime, scaled, x}, signal);
        rTime += scaled;
    }
    addWanderAndNoise(45.0, std::vector<double>(total, x), signal);
    return quantise(signal);
}

ExerciseRecording DemoEcgModel::exercise()
{
    const long totalBlocks = std::lround(spec_.course.totalSeconds * spec_.rateHz / kBlockSamples);
    const double blockSeconds = double(kBlockSamples) / spec_.rateHz;
    constexpr double kMiddleBlocks = double(kShortestSectionBlocks + kLongestSectionBlocks) / 4.0;
    ExerciseRecording recording;
    long blocks = 0;
    while (blocks < totalBlocks) {
        // The course's rate halfway through a section of middling length.
        const double middle = (double(blocks) + kMiddleBlocks) * blockSeconds;
        const ExerciseSection section = sectionNear(bpmAt(middle), totalBlocks - blocks);
        const std::vector<StoredSample> samples = sectionSamples(section);
        recording.samples.insert(recording.samples.end(), samples.begin(), samples.end());
        recording.sections.push_back(section);
        blocks += section.blocks;
    }
    return recording;
}

} // namespace corvana::demo
