// The QRS marks of the wave delineation on median beats built in the test: a complex whose
// activation ends slowly is measured to where its tail has faded, as a cardiologist reads it.
#include "libs/quendra/WaveDelineator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace corvana {
namespace {

using quendra::Delineation;
using quendra::LeadBeats;
using quendra::WaveDelineator;

constexpr int kRate = 500;
constexpr int kLength = 600; // 1.2 s
constexpr int kCentre = 250; // the QRS centre in the beat
constexpr int kSDeepest = 280;

void addRaisedCosine(std::vector<double>& x, int from, int to, double peak)
{
    for (int n = from; n <= to; ++n)
        x[n] += peak * 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * (n - from) / (to - from)));
}

// R of 1.5 mV, a quick S of 0.4 mV that returns to the baseline with the time constant
// `returnMs` (the slurred S of a late right-sided activation), and a T wave; every lead alike.
LeadBeats beatsWithS(double returnMs)
{
    std::vector<double> x(kLength, 0.0);
    addRaisedCosine(x, 230, 270, 1500.0);
    for (int n = 270; n <= kSDeepest; ++n)
        x[n] -= 200.0 * (1.0 - std::cos(std::numbers::pi * (n - 270) / (kSDeepest - 270)));
    const double tau = returnMs * kRate / 1000.0;
    for (int n = kSDeepest + 1; n < kLength; ++n)
        x[n] -= 400.0 * std::exp(-(n - kSDeepest) / tau);
    addRaisedCosine(x, 350, 450, 300.0);
    LeadBeats beats;
    beats.fill(x);
    return beats;
}

TEST(WaveDelineator, ASlurredSEndsTheQrsWhenItHasFaded)
{
    for (double returnMs : {16.0, 20.0}) {
        const LeadBeats beats = beatsWithS(returnMs);
        const Delineation d = WaveDelineator(kRate, kCentre, 0.8 * kRate).delineate(beats);
        const int end = d.global[quendra::QrsEnd];
        EXPECT_LT(std::abs(beats[0][end]), 35.0) << "returning in " << returnMs << " ms, the QRS ends at " << end;
        EXPECT_LT(end, 350) << "and before the T wave";
    }
}

} // namespace
} // namespace corvana
