// QRS detector: spans per rate, the learning phase, the threshold machine driven with
// synthetic curve values, and whole beats through the band-limiting filters.
#include "acquisition/filters/CrtRRdetect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace corvana {

namespace {

constexpr int kFs = 500;

// Curve values with a rectangular pulse of `height` for `width` samples every `period` samples,
// the first pulse starting at `phase`.
int pulseAt(int n, int period, int phase, int width, int height)
{
    const int k = n - phase;
    return k >= 0 && k % period < width ? height : 0;
}

// Runs the threshold machine over `count` pulse samples and returns the non-zero answers.
std::vector<int> beatsOf(CrtRRdetect& d, int count, int period, int height, int width = 40, int phase = 0)
{
    std::vector<int> rr;
    for (int n = 0; n < count; ++n)
        if (const int r = d.RRdetect(pulseAt(n, period, phase, width, height)))
            rr.push_back(r);
    return rr;
}

void feed(CrtRRdetect& d, int value, int count)
{
    for (int n = 0; n < count; ++n)
        ASSERT_EQ(d.RRdetect(value), 0);
}

} // namespace

TEST(QrsDetector, SpansFollowTheRate)
{
    struct Case {
        int fs, learn, lost, refractory, minGap, settle;
    };
    for (const Case& c : {Case{500, 1000, 1500, 120, 50, 250}, Case{250, 500, 750, 60, 25, 125},
                          Case{1000, 2000, 3000, 240, 100, 500}, Case{360, 720, 1080, 86, 36, 180}}) {
        const CrtRRdetect d(c.fs, 50);
        EXPECT_EQ(d.learn(), c.learn) << c.fs;
        EXPECT_EQ(d.lost(), c.lost) << c.fs;
        EXPECT_EQ(d.refractory(), c.refractory) << c.fs;
        EXPECT_EQ(d.minGap(), c.minGap) << c.fs;
        EXPECT_EQ(d.settle(), c.settle) << c.fs;
        EXPECT_EQ(d.state(), CrtRRdetect::kLearning);
    }
}

TEST(QrsDetector, LearningTakes1001SamplesAndIgnoresTheFirst250)
{
    CrtRRdetect d(kFs, 50);
    feed(d, 90, 250);  // taken as 0: a settling filter must not set the threshold
    feed(d, 30, 750);
    EXPECT_EQ(d.state(), CrtRRdetect::kLearning);
    EXPECT_EQ(d.threshold(), 0);
    EXPECT_EQ(d.RRdetect(30), 0); // sample 1001 ends the span
    EXPECT_EQ(d.threshold(), 10); // 0 + (30 - 0) / 3
    EXPECT_EQ(d.state(), CrtRRdetect::kWaitingToFall); // the last value was above the threshold
}

TEST(QrsDetector, FlatLearningSetsNoThresholdAndLearnsOn)
{
    CrtRRdetect d(kFs, 0);
    feed(d, 0, 1001);
    EXPECT_EQ(d.state(), CrtRRdetect::kLearning);
    EXPECT_EQ(d.threshold(), 0);
    feed(d, 60, 1000);
    EXPECT_EQ(d.state(), CrtRRdetect::kLearning);
    feed(d, 0, 1); // the second span ends here, keeping the min and max of the first
    EXPECT_EQ(d.threshold(), 20);
    EXPECT_EQ(d.state(), CrtRRdetect::kSearching);
}

TEST(QrsDetector, WaitsMinGapBeforeSearchingWhenLearningEndsHigh)
{
    CrtRRdetect d(kFs, 0);
    feed(d, 0, 250);
    feed(d, 90, 751); // ends learning high: threshold 30, state waiting
    ASSERT_EQ(d.state(), CrtRRdetect::kWaitingToFall);
    feed(d, 0, 50);
    EXPECT_EQ(d.state(), CrtRRdetect::kWaitingToFall);
    feed(d, 0, 1);
    EXPECT_EQ(d.state(), CrtRRdetect::kSearching);
}

TEST(QrsDetector, SteadyBeatsAt600msGive300Samples)
{
    CrtRRdetect d(kFs, 50);
    const std::vector<int> rr = beatsOf(d, 20 * kFs, 300, 100);
    ASSERT_GE(rr.size(), 25u);
    // The first answer counts from the end of learning (sample 1000) to the pulse at 1200.
    EXPECT_EQ(rr.front(), 200);
    for (size_t i = 1; i < rr.size(); ++i)
        EXPECT_EQ(rr[i], 300) << "beat " << i;
    EXPECT_EQ(kFs * 60 / rr.back(), 100); // beats per minute as the acquisition reports them
}

TEST(QrsDetector, ThresholdIsReestimatedEveryFifthBeat)
{
    CrtRRdetect d(kFs, 0);
    // Learning sees pulses of 90: threshold 30. Then pulses every 300 samples, the first after
    // learning at sample 1200: 300 high up to the fifth beat (sample 2400), 600 high after it.
    for (int n = 0; n < 1001; ++n)
        d.RRdetect(pulseAt(n, 300, 0, 40, 90));
    ASSERT_EQ(d.threshold(), 30);
    std::vector<int> thresholds;
    for (int n = 1001; n < 1001 + 11 * 300; ++n)
        if (d.RRdetect(pulseAt(n, 300, 0, 40, n < 2500 ? 300 : 600)))
            thresholds.push_back(d.threshold());
    // Each estimate takes min + (max - min) / 3 of what the state after beats saw since the last one.
    EXPECT_EQ(thresholds, (std::vector<int>{30, 30, 30, 30, 100, 100, 100, 100, 100, 200, 200}));
}

TEST(QrsDetector, SpreadBelowFourKeepsTheOldThreshold)
{
    CrtRRdetect d(kFs, 0);
    for (int n = 0; n < 1001; ++n)
        d.RRdetect(pulseAt(n, 300, 0, 40, 6));
    ASSERT_EQ(d.threshold(), 2);
    int beats = 0;
    for (int n = 1001; n < 1001 + 8 * 300; ++n)
        beats += d.RRdetect(pulseAt(n, 300, 0, 40, 3)) != 0;
    EXPECT_GE(beats, 6);
    EXPECT_EQ(d.threshold(), 2); // 3 - 0 would have given 1
}

TEST(QrsDetector, RefractorySpanHidesASecondPulse)
{
    struct Case {
        int gap;        // samples from the first pulse to the second
        std::vector<int> rr;
    };
    // A pulse that starts before the curve has been below the threshold after the 120-sample
    // refractory span is part of the same beat.
    for (const Case& c : {Case{100, {}}, Case{121, {}}, Case{122, {122}}, Case{200, {200}}}) {
        CrtRRdetect d(kFs, 0);
        for (int n = 0; n < 1001; ++n)
            d.RRdetect(pulseAt(n, 300, 0, 20, 90));
        ASSERT_EQ(d.state(), CrtRRdetect::kSearching);
        feed(d, 0, 50);
        ASSERT_GT(d.RRdetect(90), 0);
        std::vector<int> rr;
        for (int k = 1; k < 400; ++k)
            if (const int r = d.RRdetect(k >= c.gap && k < c.gap + 10 ? 90 : 0))
                rr.push_back(r);
        EXPECT_EQ(rr, c.rr) << "gap " << c.gap;
    }
}

TEST(QrsDetector, ThreeSecondsWithoutABeatReturnToLearning)
{
    CrtRRdetect d(kFs, 0);
    for (int n = 0; n < 1001; ++n)
        d.RRdetect(pulseAt(n, 300, 0, 20, 90));
    ASSERT_EQ(d.state(), CrtRRdetect::kSearching);
    feed(d, 0, 1500);
    EXPECT_EQ(d.state(), CrtRRdetect::kSearching);
    feed(d, 0, 1);
    EXPECT_EQ(d.state(), CrtRRdetect::kLearning);

    // Three seconds above the threshold after a beat return to learning as well.
    CrtRRdetect stuck(kFs, 0);
    for (int n = 0; n < 1001; ++n)
        stuck.RRdetect(pulseAt(n, 300, 0, 20, 90));
    ASSERT_GT(stuck.RRdetect(90), 0);
    feed(stuck, 90, 1500);
    EXPECT_EQ(stuck.state(), CrtRRdetect::kAfterBeat);
    feed(stuck, 90, 1);
    EXPECT_EQ(stuck.state(), CrtRRdetect::kLearning);
}

TEST(QrsDetector, InitStartsLearningAgain)
{
    CrtRRdetect d(kFs, 50);
    ASSERT_FALSE(beatsOf(d, 5 * kFs, 300, 100).empty());
    d.Init();
    EXPECT_EQ(d.state(), CrtRRdetect::kLearning);
    EXPECT_EQ(d.threshold(), 0);
    EXPECT_EQ(beatsOf(d, 1000, 300, 100), std::vector<int>{});
}

// Whole beats through the filters: a QRS-like spike (Gaussian, 12 ms wide, 1 mV) and a broad
// T wave (60 ms wide, 0.3 mV, 250 ms later) every 600 ms, optionally over 50 Hz mains of 0.5 mV.
namespace {

double ecgAt(int n, double mainsUv)
{
    const double t = static_cast<double>(n % 300) / kFs;
    const auto gauss = [](double x, double centre, double width) {
        return std::exp(-0.5 * std::pow((x - centre) / width, 2));
    };
    return 1000.0 * gauss(t, 0.1, 0.012) + 300.0 * gauss(t, 0.35, 0.06)
        + mainsUv * std::sin(2 * std::numbers::pi * 50.0 * n / kFs);
}

struct ChainCase {
    const char* name;
    int mains;
    double mainsUv;
    bool threeLeads;

    friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }
};

class QrsDetectorChain : public ::testing::TestWithParam<ChainCase> {};

} // namespace

TEST_P(QrsDetectorChain, FindsEveryBeatAt100PerMinute)
{
    const ChainCase& c = GetParam();
    CrtRRdetect d(kFs, c.mains);
    std::vector<int> rr;
    std::vector<int> at;
    for (int n = 0; n < 30 * kFs; ++n) {
        const int v = static_cast<int>(ecgAt(n, c.mainsUv));
        if (const int r = c.threeLeads ? d.QRSdetect(v, v / 2, -v) : d.QRSdetect(v)) {
            rr.push_back(r);
            at.push_back(n % 300);
        }
    }
    ASSERT_GE(rr.size(), 45u); // 50 beats, less those in the learning phase
    // A re-estimated threshold may move the crossing by a sample once.
    for (size_t i = 1; i < rr.size(); ++i) {
        EXPECT_NEAR(rr[i], 300, 1) << "beat " << i;
        EXPECT_NEAR(at[i], 50 + 12, 10) << "beat " << i; // shortly after the spike's centre
    }
}

INSTANTIATE_TEST_SUITE_P(Synthetic, QrsDetectorChain,
                         ::testing::Values(ChainCase{"three_leads_no_notch", 0, 0.0, true},
                                           ChainCase{"one_lead_no_notch", 0, 0.0, false},
                                           ChainCase{"three_leads_mains_notched", 50, 500.0, true},
                                           ChainCase{"one_lead_mains_notched", 50, 500.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QrsDetector, SameLeadThreeTimesEqualsTheOneLeadForm)
{
    CrtRRdetect three(kFs, 50);
    CrtRRdetect one(kFs, 50);
    for (int n = 0; n < 20 * kFs; ++n) {
        const int v = static_cast<int>(ecgAt(n, 200.0));
        ASSERT_EQ(three.QRSdetect(v, v, v), one.QRSdetect(v)) << "sample " << n;
    }
}

TEST(QrsDetector, WithoutMainsTheLeadsGoStraightToTheLowpass)
{
    // Pure 50 Hz: the notch leaves almost nothing to learn from; without it the 10 Hz low-pass
    // lets through enough for a threshold well above the notched one.
    CrtRRdetect notched(kFs, 50);
    CrtRRdetect plain(kFs, 0);
    for (int n = 0; n < 1001; ++n) {
        const int v = static_cast<int>(2000.0 * std::sin(2 * std::numbers::pi * 50.0 * n / kFs));
        notched.QRSdetect(v, v, v);
        plain.QRSdetect(v, v, v);
    }
    EXPECT_GT(plain.threshold(), 50);
    EXPECT_LT(notched.threshold(), plain.threshold() / 5);
}

} // namespace corvana
