#pragma once

#include "libs/quendra/AnalysisTypes.h"

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace corvana::test {

// A synthetic resting 12-lead ECG whose wave boundaries are known exactly. Every wave is a
// raised-cosine pulse, zero outside its span, along a heart vector (x to the left, y down,
// z to the front); a lead sees the vector's projection on its axis. I, II and V1-V6 come from
// the vectors, III, aVR, aVL and aVF from I and II as the amplifier derives them.
//
// A beat: P wave [onset - PR, onset - PR + P], QRS [onset, onset + QRS] made of a septal q,
// the main R along the QRS axis and a terminal S, an ST shift that rises over the last 30 ms
// of the QRS and fades with the T wave, and a T wave ending at onset + QT.
class TwelveLeadModel
{
public:
    struct Vector
    {
        double x = 0.0, y = 0.0, z = 0.0;
    };

    struct Options
    {
        int rate = 500;
        double seconds = 10.0;
        double heartRate = 60.0;
        double prMs = 160.0;
        double pMs = 100.0;
        double qrsMs = 90.0;
        double qtMs = 400.0;
        double qrsAxis = 60.0;  // frontal direction of the main R wave, degrees
        double rUv = 2000.0;
        double tUv = 350.0;
        double pUv = 150.0;
        bool atrialFibrillation = false; // no P waves, RR varying by up to 25 %
        bool rightBundleBranchBlock = false; // a terminal wave to the right and front, 50 ms
        bool leftBundleBranchBlock = false;  // activation to the left and back, no septal q, discordant T
        int prematureVentricularEvery = 0;   // every n-th beat early and wide, without P
        Vector st;                           // ST shift, micro-volts along the heart vector
        double noiseUv = 0.0;
        unsigned seed = 1;
    };

    explicit TwelveLeadModel(const Options& o) : o_(o), random_(o.seed)
    {
        for (auto& lead : independent_)
            lead.assign(static_cast<std::size_t>(o.seconds * o.rate), 0.0);
        const double rr = 60.0 / o.heartRate;
        std::uniform_real_distribution<double> jitter(-0.25, 0.25);
        int count = 0;
        for (double onset = 0.6; onset < o.seconds - 1.0; ++count) {
            const bool ectopic = o.prematureVentricularEvery > 0 && count % o.prematureVentricularEvery == o.prematureVentricularEvery - 1;
            if (ectopic) {
                addEctopic(onset - 0.4 * rr);
                onset += rr;
                continue;
            }
            addBeat(onset);
            onsets_.push_back(sample(onset));
            onset += o.atrialFibrillation ? rr * (1.0 + jitter(random_)) : rr;
        }
        derive();
    }

    const LeadSignals& leads() const { return leads_; }
    int rate() const { return o_.rate; }
    const std::vector<int>& qrsOnsets() const { return onsets_; }
    double qrsTotalMs() const { return o_.qrsMs + (o_.rightBundleBranchBlock ? kRbbbExtraMs : 0.0); }

private:
    static constexpr double kRbbbExtraMs = 50.0;

    // Lead axes of I, II and V1..V6 (the chest leads around the horizontal plane).
    static std::array<Vector, 8> axes()
    {
        const auto chest = [](double degrees) {
            const double a = degrees * std::numbers::pi / 180.0;
            return Vector{std::cos(a), 0.0, std::sin(a)};
        };
        return {Vector{1.0, 0.0, 0.0}, Vector{0.5, std::sqrt(3.0) / 2.0, 0.0}, chest(105.0), chest(85.0),
                chest(65.0),           chest(45.0),                          chest(20.0),  chest(0.0)};
    }

    int sample(double seconds) const { return static_cast<int>(std::lround(seconds * o_.rate)); }

    static Vector frontal(double degrees, double size, double z = 0.0)
    {
        const double a = degrees * std::numbers::pi / 180.0;
        return {size * std::cos(a), size * std::sin(a), z};
    }

    // A raised-cosine pulse of the vector over [from, to] seconds.
    void pulse(double from, double to, const Vector& v)
    {
        const auto a = axes();
        for (int n = std::max(0, sample(from)); n <= sample(to) && n < static_cast<int>(independent_[0].size()); ++n) {
            const double phase = (static_cast<double>(n) / o_.rate - from) / (to - from);
            if (phase < 0.0 || phase > 1.0)
                continue;
            const double w = std::pow(std::sin(std::numbers::pi * phase), 2);
            for (std::size_t lead = 0; lead < a.size(); ++lead)
                independent_[lead][n] += w * (a[lead].x * v.x + a[lead].y * v.y + a[lead].z * v.z);
        }
    }

    // The ST shift: rising over the last 30 ms of the QRS, level to the T peak, fading to the T end.
    void stShift(double j, double tPeak, double tEnd)
    {
        const auto a = axes();
        for (int n = sample(j - 0.03); n <= sample(tEnd) && n < static_cast<int>(independent_[0].size()); ++n) {
            const double t = static_cast<double>(n) / o_.rate;
            double w = 1.0;
            if (t < j)
                w = std::pow(std::sin(std::numbers::pi / 2.0 * (t - (j - 0.03)) / 0.03), 2);
            else if (t > tPeak)
                w = std::pow(std::cos(std::numbers::pi / 2.0 * (t - tPeak) / (tEnd - tPeak)), 2);
            for (std::size_t lead = 0; lead < a.size(); ++lead)
                independent_[lead][n] += w * (a[lead].x * o_.st.x + a[lead].y * o_.st.y + a[lead].z * o_.st.z);
        }
    }

    void addBeat(double onset)
    {
        const double qrs = o_.qrsMs / 1000.0;
        if (!o_.atrialFibrillation) {
            const double pOn = onset - o_.prMs / 1000.0;
            pulse(pOn, pOn + o_.pMs / 1000.0, frontal(60.0, o_.pUv, 0.2 * o_.pUv));
        }
        if (o_.leftBundleBranchBlock)
            addLeftBlockQrs(onset, qrs);
        else
            addNormalQrs(onset, qrs);
        double end = onset + qrs;
        if (o_.rightBundleBranchBlock) {
            pulse(end - 0.01, end + kRbbbExtraMs / 1000.0, Vector{-0.6 * 600.0, 0.0, 0.8 * 600.0});
            end += kRbbbExtraMs / 1000.0;
        }
        const double tEnd = onset + o_.qtMs / 1000.0;
        const double tStart = tEnd - 0.45 * o_.qtMs / 1000.0;
        if (o_.leftBundleBranchBlock)
            pulse(tStart, tEnd, Vector{-0.7 * o_.tUv, 0.0, 0.7 * o_.tUv});
        else
            pulse(tStart, tEnd, frontal(o_.qrsAxis, o_.tUv, 0.3 * o_.tUv));
        stShift(end, (tStart + tEnd) / 2.0, tEnd);
    }

    // Septal q to the right and front, the main R along the axis, a terminal S.
    void addNormalQrs(double onset, double qrs)
    {
        pulse(onset, onset + 0.25 * qrs, Vector{-0.4 * 150.0, 0.2 * 150.0, 0.9 * 150.0});
        pulse(onset + 0.15 * qrs, onset + 0.7 * qrs, frontal(o_.qrsAxis, o_.rUv));
        pulse(onset + 0.55 * qrs, onset + qrs, Vector{-0.5 * 0.25 * o_.rUv, -0.4 * 0.25 * o_.rUv, -0.8 * 0.25 * o_.rUv});
    }

    // Two slow waves to the left and back, the second later and larger: a notched R laterally, QS in V1.
    void addLeftBlockQrs(double onset, double qrs)
    {
        pulse(onset, onset + 0.55 * qrs, Vector{0.5 * o_.rUv, 0.1 * o_.rUv, -0.5 * o_.rUv});
        pulse(onset + 0.35 * qrs, onset + qrs, Vector{0.6 * o_.rUv, 0.1 * o_.rUv, -0.6 * o_.rUv});
    }

    // A premature ventricular beat: one wide wave against the usual direction, discordant T.
    void addEctopic(double onset)
    {
        pulse(onset, onset + 0.14, frontal(o_.qrsAxis + 180.0, 1.2 * o_.rUv, 0.6 * o_.rUv));
        pulse(onset + 0.2, onset + 0.45, frontal(o_.qrsAxis, 1.2 * o_.tUv, -0.3 * o_.tUv));
    }

    void derive()
    {
        std::normal_distribution<double> noise(0.0, o_.noiseUv);
        const auto at = [&](int lead, std::size_t n) { return independent_[lead][n] + (o_.noiseUv > 0.0 ? noise(random_) : 0.0); };
        for (auto& lead : leads_)
            lead.resize(independent_[0].size());
        for (std::size_t n = 0; n < independent_[0].size(); ++n) {
            const double i = at(0, n), ii = at(1, n);
            const double values[12] = {i,        ii,       ii - i,   -(i + ii) / 2.0, i - ii / 2.0, ii - i / 2.0,
                                       at(2, n), at(3, n), at(4, n), at(5, n),        at(6, n),     at(7, n)};
            for (int lead = 0; lead < 12; ++lead)
                leads_[lead][n] = static_cast<int16_t>(std::lround(values[lead]));
        }
    }

    Options o_;
    std::mt19937 random_;
    std::array<std::vector<double>, 8> independent_;
    LeadSignals leads_;
    std::vector<int> onsets_;
};

} // namespace corvana::test
