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
// level it reaches at peak exercise (negative = depression).
struct LeadShape {
    double p, q, r, s, t, stAtPeak;
};

// One exercise stage: the heart rate the body settles towards and for how long.
struct Stage {
    double seconds;
    double targetBpm;
};

struct DemoSpec {
    const char* name;
    uint64_t seed;
    int rateHz;
    int staticHR;
    int restBeats;                    // resting file length in whole beats, so it loops seamlessly
    double exerciseStartBpm;
    std::vector<Stage> stages;
    std::array<LeadShape, kStoredLeads> leads;
};

// Synthesises a 12-lead stress ECG beat by beat: per-lead P, Q, R, S and T waves (Gaussian,
// the T wave asymmetric) placed on a beat train, QT and PR shortening with the rate, a
// horizontal ST depression growing with exercise intensity, respiratory baseline wander
// and muscle noise. Only I, II and V1..V6 are produced; the limb leads III, aVR, aVL and
// aVF follow from I and II when read, so the lead relations hold exactly.
class DemoEcgModel
{
public:
    explicit DemoEcgModel(const DemoSpec& spec);

    // The resting recording: restBeats beats at exactly staticHR on average.
    std::vector<StoredSample> resting();
    // The exercise recording: the stages in order, its length a whole number of 80-sample blocks.
    std::vector<StoredSample> exercise();

private:
    struct Beat {
        double rTime;    // s
        double rr;       // s, interval to the next beat
        double intensity; // 0 at rest, 1 at peak exercise
    };

    // Adds one beat's waves; `loops` wraps them around the ends of a recording played in a loop.
    void addBeat(const Beat& beat, bool loops, std::vector<std::array<double, kStoredLeads>>& signal) const;
    void addWanderAndNoise(double wanderUv, const std::vector<double>& intensity,
                           std::vector<std::array<double, kStoredLeads>>& signal);
    static std::vector<StoredSample> quantise(const std::vector<std::array<double, kStoredLeads>>& signal);
    double gaussian();
    double uniform();

    DemoSpec spec_;
    std::mt19937_64 random_;
};

} // namespace corvana::demo
