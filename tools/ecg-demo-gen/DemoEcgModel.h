#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace corvana::demo {

// The stored leads of a record, in file order: I, II, V1..V6.
constexpr int kStoredLeads = 8;
using StoredSample = std::array<int16_t, kStoredLeads>;

// Wave amplitudes of one lead in micro-volts (negative = downward deflection) and the ST
// level it reaches on the exercise plateau (negative = depression).
struct LeadShape {
    double p, q, r, s, t, stAtPeak;
};

// The heart-rate course of the exercise recording: from the resting rate up to the plateau
// over the climb, level, then back down to the resting rate over the return, so that the
// player's rewind to the start continues the rhythm without a step.
struct ExerciseCourse {
    double climbSeconds;
    double plateauBpm;
    double totalSeconds;
    double returnSeconds;
};

struct DemoSpec {
    const char* name;
    uint64_t seed;
    int rateHz;
    int staticHR;
    int restBeats;                    // resting file length in whole beats, so it loops seamlessly
    ExerciseCourse course;
    std::array<LeadShape, kStoredLeads> leads;
};

// Synthesises a 12-lead stress ECG beat by beat: per-lead P, Q, R, S and T waves (Gaussian,
// the T wave asymmetric) placed on a beat train, QT and PR shortening with the rate, a
// horizontal ST depression growing with exercise intensity, respiratory baseline wander
// and muscle noise. Only I, II and V1..V6 are produced; the limb leads III, aVR, aVL and
// aVF follow from I and II when read, so the lead relations hold exactly.
// One stretch of the exercise recording at one rate: a whole number of beats in a whole number
// of the player's 80-sample blocks, made to loop onto itself, so that a player may go on from
// its end into any other section (or the same one again) without a break in the rhythm.
struct ExerciseSection {
    int blocks;
    double bpm;
};

struct ExerciseRecording {
    std::vector<StoredSample> samples;
    std::vector<ExerciseSection> sections;  // back to back from the file's start
};

class DemoEcgModel
{
public:
    explicit DemoEcgModel(const DemoSpec& spec);

    // The resting recording: restBeats beats at exactly staticHR on average.
    std::vector<StoredSample> resting();
    // The exercise recording along the course, in sections of one rate each; its length is a
    // whole number of 80-sample blocks.
    ExerciseRecording exercise();
    // The course's heart rate this many seconds into the exercise recording.
    double bpmAt(double seconds) const;

private:
    struct Beat {
        double rTime;    // s
        double rr;       // s, interval to the next beat
        double intensity; // 0 at rest, 1 at peak exercise
    };

    // The length in blocks and the exact rate of a section of whole beats near `bpm`, of a
    // length that leaves the `remaining` blocks of the recording fillable by whole sections.
    ExerciseSection sectionNear(double bpm, long remaining) const;
    // One section's samples: its beat train, its last interval ending where its first beat
    // comes round again, with wander and noise that are whole cycles over the section.
    std::vector<StoredSample> sectionSamples(const ExerciseSection& section);
    // Adds one beat's waves, wrapped around the ends: the player loops every recording.
    void addBeat(const Beat& beat, std::vector<std::array<double, kStoredLeads>>& signal) const;
    void addWanderAndNoise(double wanderUv, const std::vector<double>& intensity,
                           std::vector<std::array<double, kStoredLeads>>& signal);
    static std::vector<StoredSample> quantise(const std::vector<std::array<double, kStoredLeads>>& signal);
    double gaussian();
    double uniform();

    DemoSpec spec_;
    std::mt19937_64 random_;
};

} // namespace corvana::demo
