#include "app/settings/EventDecider.h"
#include "ecgtools/util/EcgBatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvana {
namespace {

constexpr LeadFlags kAll{true, true, true, true, true, true, true, true, true, true, true, true};
constexpr int kDuration = 60;

EventThresholds stThresholds()
{
    EventThresholds t;
    t.enableLead = kAll;
    t.stElevationOn = true;
    t.stElevation = 0.1f;
    t.stDepressionOn = true;
    t.stDepression = 0.1f;
    t.deltaSTElevationOn = true;
    t.deltaSTElevation = 0.1f;
    t.deltaSTDepressionOn = true;
    t.deltaSTDepression = 0.1f;
    t.stDuration = kDuration;
    return t;
}

// One second of ST: leads set in micro-volts, the rest at 0; resting ST all 0 unless given.
struct Second
{
    LeadSTValues current{};
    LeadSTValues resting{};
};

Second levels(std::initializer_list<std::pair<EcgLead, float>> current,
              std::initializer_list<std::pair<EcgLead, float>> resting = {})
{
    Second s;
    for (const auto& [lead, uv] : current)
        s.current[std::size_t(lead)] = uv;
    for (const auto& [lead, uv] : resting)
        s.resting[std::size_t(lead)] = uv;
    return s;
}

// Runs `seconds` seconds of `s` and returns the decider's answers.
std::vector<unsigned> run(EventDecider& decider, const Second& s, int seconds, const EventThresholds& t)
{
    std::vector<unsigned> answers;
    for (int i = 0; i < seconds; ++i)
        answers.push_back(decider.isAvailableSTEvent(s.current, s.resting, t));
    return answers;
}

std::vector<unsigned> zeros(int n)
{
    return std::vector<unsigned>(std::size_t(n), EventDecider::kSTNone);
}

TEST(STEventDecider, ElevationIsReportedOnItsSixtiethSecondAndItsEndOnce)
{
    EventDecider decider;
    const EventThresholds t = stThresholds();
    const Second elevated = levels({{kLeadII, 150}});

    EXPECT_EQ(run(decider, elevated, kDuration - 1, t), zeros(kDuration - 1));
    EXPECT_EQ(decider.isAvailableSTEvent(elevated.current, elevated.resting, t), EventDecider::kSTElevation);
    EXPECT_EQ(decider.STEventReason(EventDecider::kSTElevation), QStringLiteral("ST elevation, in II"));
    EXPECT_EQ(run(decider, elevated, 30, t), zeros(30));
    EXPECT_EQ(run(decider, Second{}, 3, t),
              (std::vector<unsigned>{EventDecider::kSTEnded, EventDecider::kSTNone, EventDecider::kSTNone}));
}

struct NoteCase
{
    const char* name;
    Second second;
    unsigned result;
    const char* note;
    friend void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }
};

class STEventNote : public testing::TestWithParam<NoteCase>
{
};

// The note names the first lead in lead order that meets a condition.
TEST_P(STEventNote, NamesTheFirstLeadAndCondition)
{
    EventDecider decider;
    const NoteCase& c = GetParam();
    const std::vector<unsigned> answers = run(decider, c.second, kDuration, stThresholds());
    EXPECT_EQ(answers.back(), c.result);
    EXPECT_EQ(decider.STEventReason(c.result), QString::fromLatin1(c.note));
}

INSTANTIATE_TEST_SUITE_P(
    Leads, STEventNote,
    testing::Values(
        NoteCase{"DeltaInIIIBeforeV2", levels({{kLeadV2, 150}, {kLeadIII, 50}}, {{kLeadIII, -150}}),
                 EventDecider::kSTElevation, "DeltaST elevation, in III"},
        NoteCase{"AbsoluteBeforeDeltaInOneLead", levels({{kLeadV4, 250}}, {{kLeadV4, 50}}),
                 EventDecider::kSTElevation, "ST elevation, in V4"},
        NoteCase{"Depression", levels({{kLeadV5, -150}}), EventDecider::kSTDepression, "ST depression, in V5"},
        NoteCase{"Both", levels({{kLeadAVL, 150}, {kLeadV6, -120}}), EventDecider::kSTBoth,
                 "ST elevation, in aVL\nST depression, in V6"}),
    [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

TEST(STEventDecider, ALevelAtTheThresholdIsNoCondition)
{
    EventDecider decider;
    EventThresholds t = stThresholds();
    t.deltaSTElevationOn = false;
    t.deltaSTDepressionOn = false;
    const Second atThreshold = levels({{kLeadII, 100}, {kLeadV5, -100}});
    EXPECT_EQ(run(decider, atThreshold, 2 * kDuration, t), zeros(2 * kDuration));
}

TEST(STEventDecider, ALeadNotWatchedIsNeverLookedAt)
{
    EventDecider decider;
    EventThresholds t = stThresholds();
    t.enableLead[kLeadII] = false;
    EXPECT_EQ(run(decider, levels({{kLeadII, 900}}, {{kLeadII, -900}}), 2 * kDuration, t), zeros(2 * kDuration));
}

TEST(STEventDecider, ADepressionStartingLaterIsReportedOnItsOwnSixtiethSecond)
{
    EventDecider decider;
    const EventThresholds t = stThresholds();
    const Second elevated = levels({{kLeadII, 150}});
    const Second both = levels({{kLeadII, 150}, {kLeadV5, -150}});
    std::vector<unsigned> answers = run(decider, elevated, 10, t);
    const std::vector<unsigned> rest = run(decider, both, kDuration, t);
    answers.insert(answers.end(), rest.begin(), rest.end());

    std::vector<unsigned> expected = zeros(kDuration + 10);
    expected[kDuration - 1] = EventDecider::kSTElevation;
    expected[kDuration + 9] = EventDecider::kSTDepression;
    EXPECT_EQ(answers, expected);
}

TEST(STEventDecider, AConditionThatBreaksOffCountsAgainFromOne)
{
    EventDecider decider;
    const EventThresholds t = stThresholds();
    const Second elevated = levels({{kLeadII, 150}});
    run(decider, elevated, kDuration - 1, t);
    run(decider, Second{}, 1, t);
    EXPECT_EQ(run(decider, elevated, kDuration - 1, t), zeros(kDuration - 1));
    EXPECT_EQ(run(decider, elevated, 1, t).back(), EventDecider::kSTElevation);
}

// An episode still open when a test ends must not be closed in the next test.
TEST(STEventDecider, ResetForgetsTheOpenEpisode)
{
    EventDecider decider;
    const EventThresholds t = stThresholds();
    ASSERT_EQ(run(decider, levels({{kLeadII, 150}}), kDuration, t).back(), EventDecider::kSTElevation);
    decider.reset();
    EXPECT_EQ(run(decider, Second{}, 1, t).back(), EventDecider::kSTNone);
}

EventThresholds spo2Thresholds(bool on = true)
{
    EventThresholds t;
    t.spo2On = on;
    t.spo2Value = 90;
    t.spo2Duration = 10;
    return t;
}

std::vector<int> raisedSeconds(EventDecider& decider, const std::vector<float>& spo2, const EventThresholds& t)
{
    std::vector<int> seconds;
    for (std::size_t i = 0; i < spo2.size(); ++i)
        if (decider.isAvailableSpO2Event(spo2[i], t))
            seconds.push_back(int(i) + 1);
    return seconds;
}

TEST(SpO2EventDecider, RaisesOnceAfterTheSetSecondsBelowTheLimit)
{
    struct Case
    {
        const char* name;
        std::vector<float> spo2;
        bool on;
        std::vector<int> raised;
    };
    std::vector<float> lowThenBackThenLow(25, 0.88f);
    lowThenBackThenLow.push_back(0.90f);
    lowThenBackThenLow.insert(lowThenBackThenLow.end(), 12, 0.88f);
    std::vector<float> withAGap(5, 0.88f);
    withAGap.push_back(std::nanf(""));
    withAGap.insert(withAGap.end(), 10, 0.88f);
    const Case cases[] = {
        {"LowFor25s", std::vector<float>(25, 0.88f), true, {10}},
        {"BackToTheLimitRearms", lowThenBackThenLow, true, {10, 36}},
        {"NoReadingRestartsTheCount", withAGap, true, {16}},
        {"AtTheLimit", std::vector<float>(25, 0.90f), true, {}},
        {"SwitchedOff", std::vector<float>(25, 0.80f), false, {}},
    };
    for (const Case& c : cases) {
        EventDecider decider;
        EXPECT_EQ(raisedSeconds(decider, c.spo2, spo2Thresholds(c.on)), c.raised) << c.name;
    }
}

TEST(BPEventDecider, AboveEitherLimitIsAnEvent)
{
    EventThresholds t;
    t.bpOn = true;
    t.bpSys = 150;
    t.bpDia = 100;
    EXPECT_FALSE(EventDecider::isAvailableBPEvent(150, 100, t));
    EXPECT_TRUE(EventDecider::isAvailableBPEvent(151, 80, t));
    EXPECT_TRUE(EventDecider::isAvailableBPEvent(120, 101, t));
    t.bpOn = false;
    EXPECT_FALSE(EventDecider::isAvailableBPEvent(220, 130, t));
}

} // namespace
} // namespace corvana
