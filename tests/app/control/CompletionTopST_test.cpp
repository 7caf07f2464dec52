// Completing a test measures its extreme ST from the exercise it recorded: the top ST events
// read the working recording files, so they must be found before completion keeps those files
// as the test's "running_" files.
#include "app/records/STStressResult.h"
#include "app/records/STTopEvent.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "tests/app/control/LiveParts.h"
#include "tests/app/control/STEpisodeEcg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <numeric>

namespace corvana {
namespace {

// The lowest or highest ST (or delta ST) of the kept exercise, where it was first reached.
struct Extreme
{
    float value;
    int second;
    int64_t lead;
};

class CompletionTopST : public test::LiveParts
{
protected:
    // ST, or with `delta` ST less the resting reference, in mV; the first second and, within a
    // second, the first lead in lead order wins a tie.
    Extreme extremeOfKeptExercise(StressTest* test, const std::vector<int>& leads, bool highest, bool delta)
    {
        const QList<int16_t> resting = test->staticECG()->stresult()->stUvs();
        Extreme found{highest ? -1000.0f : 1000.0f, -1, -1};
        for (int second = 0; float(second) < test->runningDurationWithReal(true); ++second) {
            STSecond st;
            EXPECT_TRUE(recording.loadSTAt(float(second), NSStressTestDataManager::kRunning, st)) << second;
            for (int lead : leads) {
                const float value = float(st.STuv[std::size_t(lead)]) / 1000.0f
                                  - (delta ? float(resting.value(lead)) / 1000.0f : 0.0f);
                if (highest ? value > found.value : value < found.value)
                    found = {value, second, lead};
            }
        }
        return found;
    }
};

TEST_F(CompletionTopST, TopSTEventsComeFromTheExerciseBeforeItsFilesAreKept)
{
    // The top events look at the event leads only (V4 and V5); aVR's larger elevation counts
    // only in the extreme results, which look at every lead.
    settings.thresholds.enableLead[kLeadV4] = true;
    settings.thresholds.enableLead[kLeadV5] = true;
    test::STEpisodeEcg::Shifts shifts{};
    shifts[kLeadAVR] = 500;
    shifts[kLeadV4] = 250;
    shifts[kLeadV5] = -300;
    test::DemoRecording ecg(
        test::STEpisodeEcg::make(kRate, kRestingSeconds + 110, kRestingSeconds + 10, kRestingSeconds + 40, shifts));
    StressTestCreator::Protocol protocol = shortProtocol();
    protocol.stress = {row(40, 50), row(40, 100)};
    StressTest* test = toReview(ecg, protocol);
    ASSERT_NE(test, nullptr);

    for (const char* file : {"spO2.dat", "hr.dat", "ecg.dat", "STIndex.dat", "STContent.dat", "device.dat"}) {
        EXPECT_TRUE(QFile::exists(recording.targetFileForType(NSStressTestDataManager::kRunning, file))) << file;
        EXPECT_FALSE(QFile::exists(recording.targetFileForType(NSStressTestDataManager::kWorking, file))) << file;
    }

    const std::vector<int> eventLeads{kLeadV4, kLeadV5};
    struct
    {
        int64_t type;
        bool highest;
        bool delta;
        int64_t lead;
    } const tops[] = {
        {1, false, false, kLeadV5}, // Max ST Depression
        {2, true, false, kLeadV4},  // Max ST Elevation
        {3, false, true, kLeadV5},  // Max DeltaST Depression
        {4, true, true, kLeadV4},   // Max DeltaST Elevation
    };
    std::map<int64_t, STTopEvent*> byType;
    for (STTopEvent* event : test->topEvents())
        byType[event->topType()] = event;
    ASSERT_EQ(byType.size(), 4u);
    for (const auto& top : tops) {
        SCOPED_TRACE(testing::Message() << "top ST type " << top.type);
        const Extreme expected = extremeOfKeptExercise(test, eventLeads, top.highest, top.delta);
        ASSERT_NE(expected.second, -1);
        EXPECT_EQ(expected.lead, top.lead) << "the episode's lead";
        EXPECT_GT(std::abs(expected.value), 0.2f) << "the episode's ST, not a level second";
        const STTopEvent& event = *byType[top.type];
        EXPECT_FLOAT_EQ(top.delta ? event.deltast() : event.st(), expected.value);
        EXPECT_EQ(event.second(), float(expected.second));
        EXPECT_EQ(event.lead(), expected.lead);
    }

    std::vector<int> allLeads(12);
    std::iota(allLeads.begin(), allLeads.end(), 0);
    const Extreme highest = extremeOfKeptExercise(test, allLeads, true, false);
    ASSERT_NE(test->stResultMaximumSTElevation(), nullptr);
    EXPECT_EQ(test->stResultMaximumSTElevation()->lead(), kLeadAVR);
    EXPECT_FLOAT_EQ(test->stResultMaximumSTElevation()->st(), highest.value);
    EXPECT_EQ(test->stResultMaximumSTElevation()->second(), float(highest.second));
}

// The four kinds: depression, elevation, delta depression, delta elevation.
struct TopSTCase
{
    const char* what;
    double v5ShiftUv;  // over the second half of the exercise; 0 for a level ST throughout
    std::set<int64_t> types;
};

void PrintTo(const TopSTCase& c, std::ostream* out)
{
    *out << c.what;
}

class CompletionTopSTThresholds : public CompletionTopST, public ::testing::WithParamInterface<TopSTCase>
{
};

// With the usual 0.1 mV thresholds, an extreme within them raises no event: on a level ST it
// is only the noise of some second. A depression past them raises its two events, an elevation
// its two, and the kinds the ST stays within, none. The episode comes after the first two minutes
// of a three-minute exercise: the search reads the whole exercise, not just its start.
TEST_P(CompletionTopSTThresholds, OnlyExtremesPastTheEventThresholdsRaiseEvents)
{
    settings.thresholds.enableLead.fill(true);
    settings.thresholds.enableLead[kLeadAVR] = false;
    settings.thresholds.stElevation = settings.thresholds.stDepression = 0.1f;
    settings.thresholds.deltaSTElevation = settings.thresholds.deltaSTDepression = 0.1f;
    constexpr int kExerciseSeconds = 180;
    constexpr int kEpisodeFrom = 140;
    constexpr int kEpisodeTo = 170;
    test::STEpisodeEcg::Shifts shifts{};
    shifts[kLeadV5] = GetParam().v5ShiftUv;
    EcgBatch samples = test::STEpisodeEcg::make(kRate, kRestingSeconds + kExerciseSeconds + 10,
                                                kRestingSeconds + kEpisodeFrom, kRestingSeconds + kEpisodeTo, shifts);
    test::addMuscleNoise(samples, 0, samples[kLeadI].size(), 15.0, 59);
    test::DemoRecording ecg(std::move(samples));
    StressTestCreator::Protocol protocol = shortProtocol();
    protocol.stress = {row(120, 50), row(kExerciseSeconds - 120, 100)};
    StressTest* test = toReview(ecg, protocol);
    ASSERT_NE(test, nullptr);

    std::set<int64_t> types;
    std::string found;
    for (const STTopEvent* event : test->topEvents()) {
        const float value = event->topType() <= 2 ? event->st() : event->deltast();
        types.insert(event->topType());
        found += " type " + std::to_string(event->topType()) + " " + std::to_string(value) + " mV at second " +
                 std::to_string(int(event->second())) + ";";
        EXPECT_GE(std::abs(value), 0.1f) << event->topType();
        EXPECT_GE(event->second(), float(kEpisodeFrom)) << event->topType();
    }
    EXPECT_EQ(types, GetParam().types) << "events:" << found;
}

INSTANTIATE_TEST_SUITE_P(Shifts, CompletionTopSTThresholds,
                         ::testing::Values(TopSTCase{"level", 0.0, {}}, TopSTCase{"small", -60.0, {}},
                                           TopSTCase{"depressed", -300.0, {1, 3}},
                                           TopSTCase{"elevated", 300.0, {2, 4}}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace corvana
