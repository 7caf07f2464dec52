// The parts of the resting analysis that have a rule of their own: the baseline spline, the
// rhythm of a beat sequence and the wave shapes of one lead.
#include "libs/quendra/BaselineCorrector.h"
#include "libs/quendra/LeadMorphology.h"
#include "libs/quendra/RhythmFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace corvana {
namespace {

using quendra::BaselineCorrector;
using quendra::LeadMorphology;
using quendra::RhythmFeatures;
using Kind = AnalysisResult::BeatKind;

// The corrector gets wander and pulses summed, and its output is compared with the pulses alone,
// so leftover wander and flattened waves count against the same 10 µV.
TEST(BaselineCorrector, TakesOutSlowWanderAndKeepsTheWaves)
{
    // 0.2 Hz (breathing) wander of 400 µV under 100 µV pulses half-way between knots a second apart.
    constexpr int kRate = 500;
    std::vector<double> x(10 * kRate), pulses(x.size(), 0.0);
    std::vector<int> knots;
    // Knots fall on samples 10, 510 and so on up to 4510, where the pulses are zero. A knot on a
    // pulse would take part of the wave for baseline.
    for (int k = 0; k < 10; ++k)
        knots.push_back(k * kRate + 10);
    for (std::size_t n = 0; n < x.size(); ++n) {
        // The pulse reaches 100 µV at remainder 250. The remainder is unsigned, so this guard also
        // keeps the subtraction of 200 from wrapping around.
        if (n % kRate > 200 && n % kRate < 300)
            pulses[n] = 100.0 * std::pow(std::sin(std::numbers::pi * (n % kRate - 200) / 100.0), 2);
        x[n] = pulses[n] + 400.0 * std::sin(2.0 * std::numbers::pi * 0.2 * n / kRate);
    }
    const std::vector<double> corrected = BaselineCorrector::correct(x, knots, 4);
    // Between the inner knots; the natural spline straightens out towards its ends.
    for (std::size_t n = knots[1]; n < static_cast<std::size_t>(knots[knots.size() - 2]); ++n)
        ASSERT_NEAR(corrected[n], pulses[n], 10.0) << n;
}

// The unevenly spaced points lie on 1 + 0.2x. A natural spline has no curvature at its ends and a
// line has none anywhere, so the two agree up to rounding.
TEST(BaselineCorrector, NaturalSplineIsExactOnAStraightLine)
{
    const std::vector<double> line = BaselineCorrector::spline({0.0, 10.0, 30.0, 35.0}, {1.0, 3.0, 7.0, 8.0}, 40);
    for (int n = 0; n <= 35; ++n)
        EXPECT_NEAR(line[n], 1.0 + 0.2 * n, 1e-9) << n;
    // Carrying the line on beyond the last knot at 35 would give 8.8 here.
    EXPECT_DOUBLE_EQ(line[39], 8.0) << "flat after the last knot";
}

struct Sequence
{
    const char* kinds; // one letter per beat: N dominant, S supraventricular, V ventricular
    bool bigeminy;
    int supraventricular, ventricular;
};

void PrintTo(const Sequence& s, std::ostream* os)
{
    *os << s.kinds;
}

class BeatSequence : public ::testing::TestWithParam<Sequence>
{
};

// Beats come 500 samples apart, one second at this rate, even the premature ones. Counts and
// bigeminy therefore have to follow from the kinds, and the heart rate is 60 in every row.
TEST_P(BeatSequence, CountsPrematureBeatsAndFindsBigeminy)
{
    std::vector<AnalysisResult::Beat> beats;
    int sample = 0;
    for (const char k : std::string(GetParam().kinds)) {
        sample += 500;
        // A letter other than V and S counts as dominant.
        beats.push_back({sample, k == 'V' ? Kind::VentricularPremature : k == 'S' ? Kind::SupraventricularPremature : Kind::Dominant});
    }
    const RhythmFeatures f = RhythmFeatures::from(beats, 500);
    EXPECT_EQ(f.bigeminy, GetParam().bigeminy);
    EXPECT_EQ(f.supraventricularPremature, GetParam().supraventricular);
    EXPECT_EQ(f.ventricularPremature, GetParam().ventricular);
    EXPECT_DOUBLE_EQ(f.heartRate(), 60.0);
}

// A single pair of N costs NVNVNNV its bigeminy, while VNVNVNV keeps it although it starts with a
// ventricular beat.
INSTANTIATE_TEST_SUITE_P(RhythmFeatures, BeatSequence,
                         ::testing::Values(Sequence{"NNNNNN", false, 0, 0}, Sequence{"NVNVNV", true, 0, 3},
                                           Sequence{"NVNVNNV", false, 0, 3}, Sequence{"NNSNVNN", false, 1, 1},
                                           Sequence{"VNVNVNV", true, 0, 4}));

TEST(RhythmFeatures, IrregularRhythmIsToldFromARegularOne)
{
    // Turns RR intervals in samples into dominant beats starting at sample 0, so n intervals give
    // n + 1 beats; a sample is 2 ms.
    const auto rhythm = [](std::vector<int> intervals) {
        std::vector<AnalysisResult::Beat> beats{{0, Kind::Dominant}};
        for (int rr : intervals)
            beats.push_back({beats.back().sample + rr, Kind::Dominant});
        return RhythmFeatures::from(beats, 500);
    };
    // The intervals spread over 7 samples (14 ms) here and over 220 samples (440 ms) in the next
    // check.
    EXPECT_FALSE(rhythm({400, 405, 398, 402, 401, 399}).irregular());
    EXPECT_TRUE(rhythm({300, 480, 350, 520, 310, 450}).irregular());
    // 420 - 380 = 40 samples, or 80 ms.
    EXPECT_DOUBLE_EQ(rhythm({400, 420, 380}).rrRangeMs, 80.0);
}

// Adds a triangle that is zero at both ends and reaches `peak` half-way: 130 to 170 peaks at 150.
// Neighbours can thus share an end sample without a step. `to` must be greater than `from`, or the
// division is 0/0, and must lie inside x.
void addTriangle(std::vector<double>& x, int from, int to, double peak)
{
    for (int n = from; n <= to; ++n)
        x[n] += peak * (1.0 - std::abs(2.0 * (n - from) / (to - from) - 1.0));
}

// A beat in µV from triangles: q, R, S and T, at 1000 samples per second so that a sample is a ms.
std::vector<double> beatOf(double q, double r, double s, double t)
{
    // q and s are passed as positive depths and negated here, while t keeps its sign. The extremes
    // fall on samples 115, 150, 185 and 375.
    std::vector<double> x(600, 0.0);
    addTriangle(x, 100, 130, -q);
    addTriangle(x, 130, 170, r);
    addTriangle(x, 170, 200, -s);
    addTriangle(x, 300, 450, t);
    return x;
}

// The J point lifting from 180 ms to an ST segment `stUv` high at the QRS end (205 ms) and after.
void addStElevation(std::vector<double>& x, double stUv)
{
    // At sample 190 the lift is 0.4 of stUv, from 205 on all of it; it ends before 300, where the
    // T mark stands.
    for (int n = 180; n < 300; ++n)
        x[n] += stUv * std::min(1.0, (n - 180) / 25.0);
}

TEST(LeadMorphology, ReadsTheWavesOfTheQrsAndT)
{
    // The QRS marks, 100 and 205, leave 5 ms of zero signal after the S, which is why the J point
    // reads 0 below.
    const quendra::WaveMarks marks = {20, 80, 100, 205, 300, 450};
    const LeadMorphology m = LeadMorphology::measure(beatOf(300, 1500, 600, -250), marks, 1000);
    EXPECT_NEAR(m.qDepth, 300.0, 1.0);
    EXPECT_NEAR(m.qDurationMs, 27.0, 3.0) << "the part standing out of the baseline";
    EXPECT_NEAR(m.rHeight, 1500.0, 1.0);
    EXPECT_NEAR(m.sDepth, 600.0, 1.0);
    // R peak at sample 150 less the QRS onset at 100.
    EXPECT_NEAR(m.rPeakTimeMs, 50.0, 1.0);
    EXPECT_FALSE(m.qsComplex);
    // From the R top to the S bottom, 1500 + 600; the shallower q adds nothing.
    EXPECT_NEAR(m.peakToPeak, 2100.0, 1.0);
    EXPECT_NEAR(m.tAmplitude, -250.0, 1.0);
    EXPECT_DOUBLE_EQ(m.stJ, 0.0);

    // Without an R the trace returns to zero between the two dips but never rises above it, so
    // they form one QS with the deeper one as its depth.
    const LeadMorphology qs = LeadMorphology::measure(beatOf(300, 0, 600, 100), marks, 1000);
    EXPECT_TRUE(qs.qsComplex);
    EXPECT_NEAR(qs.qDepth, 600.0, 1.0) << "a QS complex counts whole as its Q";
}

// The ST lift climbs until the QRS end at 205 and does not come down before it, which sets it
// apart from a wave. The r peaks at 110, hence the 10 ms.
TEST(LeadMorphology, ARiseIntoAnElevatedStIsNeitherRPrimeNorTheRPeak)
{
    const quendra::WaveMarks marks = {20, 80, 100, 205, 300, 450};
    std::vector<double> rS(600, 0.0);
    addTriangle(rS, 100, 120, 200);
    addTriangle(rS, 120, 170, -800);
    addStElevation(rS, 150);
    const LeadMorphology m = LeadMorphology::measure(rS, marks, 1000);
    EXPECT_DOUBLE_EQ(m.rPrimeHeight, 0.0);
    EXPECT_NEAR(m.rPeakTimeMs, 10.0, 1.0) << "timed by the r, not by the ST segment";

    // One dip with its bottom at 138, followed by a positive lift inside the QRS marks that must
    // not pass for an R.
    std::vector<double> qs(600, 0.0);
    addTriangle(qs, 100, 176, -800);
    addStElevation(qs, 120);
    const LeadMorphology q = LeadMorphology::measure(qs, marks, 1000);
    EXPECT_TRUE(q.qsComplex);
    EXPECT_NEAR(q.qDepth, 800.0, 1.0);
}

// This second upright wave peaks at 178 and is back at zero by 196, before the QRS end at 205. The
// peak time then moves from the first r to the R', 178 - 100 = 78 ms.
TEST(LeadMorphology, AnRPrimeThatFallsBackWithinTheQrsCounts)
{
    std::vector<double> rsr(600, 0.0);
    addTriangle(rsr, 100, 120, 200);
    addTriangle(rsr, 120, 160, -700);
    addTriangle(rsr, 160, 196, 400);
    const LeadMorphology m = LeadMorphology::measure(rsr, {20, 80, 100, 205, 300, 450}, 1000);
    EXPECT_NEAR(m.firstRHeight, 200.0, 1.0);
    EXPECT_NEAR(m.rPrimeHeight, 400.0, 1.0);
    EXPECT_NEAR(m.rPeakTimeMs, 78.0, 1.0);
}

// The lead is flat until 110 and again from 190, giving 80 ms; the zero crossing at 150 between R
// and S must not end the measurement.
TEST(LeadMorphology, OwnQrsLastsWhileTheLeadStandsOutOfItsBaseline)
{
    std::vector<double> x(600, 0.0);
    addTriangle(x, 110, 150, 800);
    addTriangle(x, 150, 190, -500);
    const LeadMorphology m = LeadMorphology::measure(x, {20, 80, 100, 205, 300, 450}, 1000);
    EXPECT_NEAR(m.qrsDurationMs, 80.0, 3.0) << "not the 105 ms of the global marks";
}

} // namespace
} // namespace corvana
