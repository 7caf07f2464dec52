#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace corvana {

// A synthetic 12-lead ECG with a known ST segment, for measuring the ST template library.
//
// Each of I, II and V1..V6 is a sum of P, Q, R, S and T waves shaped as raised-cosine pulses,
// which are exactly zero outside their span: the PR segment is exactly isoelectric and the QRS
// ends exactly at J, 42 ms after R. From J the lead carries its ST level plus a straight ST slope
// until the T wave's peak, fading out with the T wave; the T wave starts more than 100 ms after
// J at every rate, so the level at J + 60 and J + 80 ms and the slope from J to J + 60 ms are
// known exactly. PR and QT shorten with the rate. III, aVR, aVL and aVF follow from I and II.
// On top come respiratory and slow baseline wander, muscle noise and mains; the rhythm has
// respiratory variation and, when asked, premature ventricular beats of another shape.
class SyntheticStEcg {
public:
    static constexpr int kLeads = 12;

    struct Options {
        uint64_t seed = 1;
        int rate = 500;
        double seconds = 120.0;
        double heartRate = 75.0;
        double noise = 1.0;       // scale of all noise; 0 for a clean signal
        int ectopicEvery = 0;     // every n-th beat premature ventricular; 0 for none
        double wanderUv = 150.0;  // respiratory wander at noise 1
        double muscleUv = 15.0;   // muscle noise (RMS) at noise 1
        double mainsUv = 20.0;    // 50 Hz at noise 1
    };

    // The true ST of a lead.
    struct LeadTruth {
        double st60 = 0.0; // micro-volts at J + 60 ms
        double st80 = 0.0;
        double slope = 0.0; // mV/s
    };

    struct Beat {
        double rSeconds = 0.0;
        bool ectopic = false;
    };

    explicit SyntheticStEcg(const Options& options);

    // Micro-volts, one row per lead in lead order (I, II, III, aVR, aVL, aVF, V1..V6).
    const std::array<std::vector<double>, kLeads>& leads() const { return m_leads; }
    const std::vector<Beat>& beats() const { return m_beats; }
    const std::array<LeadTruth, kLeads>& truth() const { return m_truth; }
    int rate() const { return m_options.rate; }

    // RECORD.hea, RECORD.dat (WFDB format 16, 1 unit per micro-volt, signals named after the
    // leads) and RECORD.atr (N, or V for an ectopic beat, at every R peak); false on a write error.
    bool writeRecord(const std::string& record) const;
    static const char* leadName(int lead);

private:
    static constexpr int kStoredLeads = 8; // I, II, V1..V6
    struct Shape {
        double p, q, r, s, t, stLevel, stSlopeUvPerS;
    };

    void chooseShapes();
    void placeBeats();
    void addBeat(const Beat& beat, double rr, std::array<std::vector<double>, kStoredLeads>& stored) const;
    void addNoise(std::array<std::vector<double>, kStoredLeads>& stored);
    void deriveLeads(const std::array<std::vector<double>, kStoredLeads>& stored);
    double gaussian();
    double uniform(double from, double to);

    Options m_options;
    std::mt19937_64 m_random;
    std::array<Shape, kStoredLeads> m_shapes{};
    std::vector<Beat> m_beats;
    std::vector<double> m_intervals;
    std::array<std::vector<double>, kLeads> m_leads;
    std::array<LeadTruth, kLeads> m_truth{};
};

} // namespace corvana
