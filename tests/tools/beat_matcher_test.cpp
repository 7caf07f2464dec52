// AAMI EC57 beat matching: window, pairing of the closer partner, start time and excluded spans.
#include "tools/qrs-eval/BeatMatcher.h"

#include <gtest/gtest.h>

namespace corvana {

using corvana::BeatComparison;
using corvana::ExcludedSpan;

namespace {

struct MatchCase {
    const char* name;
    std::vector<double> reference;
    std::vector<double> detected;
    double from;
    std::vector<ExcludedSpan> excluded;
    int beats, tp, fn, fp;

    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class BeatMatching : public ::testing::TestWithParam<MatchCase> {};

} // namespace

TEST_P(BeatMatching, Counts)
{
    const MatchCase& c = GetParam();
    const BeatComparison r = corvana::compareBeats(c.reference, c.detected, c.from, c.excluded);
    EXPECT_EQ(r.beats, c.beats);
    EXPECT_EQ(r.tp, c.tp);
    EXPECT_EQ(r.fn, c.fn);
    EXPECT_EQ(r.fp, c.fp);
}

INSTANTIATE_TEST_SUITE_P(
    EC57, BeatMatching,
    ::testing::Values(
        MatchCase{"all_within_window", {1, 2, 3}, {1.01, 2.0, 2.86}, 0, {}, 3, 3, 0, 0},
        MatchCase{"just_outside_window", {1, 2}, {1.0, 2.16}, 0, {}, 2, 1, 1, 1},
        MatchCase{"double_detection", {1, 2}, {1.0, 1.05, 2.0}, 0, {}, 2, 2, 0, 1},
        MatchCase{"closer_beat_wins", {1.0, 1.2}, {1.12}, 0, {}, 2, 1, 1, 0},
        MatchCase{"closer_detection_wins", {1.0}, {0.9, 1.02}, 0, {}, 1, 1, 0, 1},
        MatchCase{"no_detections", {1, 2}, {}, 0, {}, 2, 0, 2, 0},
        MatchCase{"only_false", {}, {1, 2}, 0, {}, 0, 0, 0, 2},
        MatchCase{"counted_from_start_time", {100, 400, 500}, {100, 250, 400, 450, 500}, 300, {}, 2, 2, 0, 1},
        MatchCase{"flutter_span_left_out", {1, 5}, {1, 3, 3.2, 5}, 0, {{2.5, 3.5}}, 2, 2, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BeatComparison, PercentagesAndTotals)
{
    BeatComparison total{2273, 2270, 3, 1};
    EXPECT_NEAR(total.sensitivityPercent(), 99.868, 0.001);
    EXPECT_NEAR(total.positivePredictivityPercent(), 99.956, 0.001);
    total += BeatComparison{10, 5, 5, 5};
    EXPECT_EQ(total.beats, 2283);
    EXPECT_EQ(total.tp, 2275);
    EXPECT_EQ(total.fn, 8);
    EXPECT_EQ(total.fp, 6);
    // Nothing to score scores nothing rather than a flattering 100 %.
    EXPECT_EQ(BeatComparison{}.sensitivityPercent(), 0.0);
    EXPECT_EQ(BeatComparison{}.positivePredictivityPercent(), 0.0);
}

} // namespace corvana
