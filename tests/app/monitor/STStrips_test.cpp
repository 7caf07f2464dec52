/*
 * Checks what the progress bar passes on to its two ST strips. The fixture joins both strips to
 * the bar before a test begins; a test then drives the bar with recorded phases, a live second, a
 * stop, new units or an empty protocol. The noting strips take down the series they are given and
 * the calls in the order they came, and the tests compare both.
 */
#include "tests/app/monitor/ProgressTestSupport.h"
#include "tests/app/records/RecordingFilesTestSupport.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

using Files = test::RecordingFiles;

class STStrips : public test::ProgressBar
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgressBar::SetUp());
        bar->setStAllView(&all);
        bar->setStLeadView(&lead);
    }
    // Seconds first..last recorded and kept as a phase; second s holds ST 10 s + lead µV.
    void keepPhase(int first, int last, int type)
    {
        // Both ends count: 0 to 2 records three seconds.
        for (int s = first; s <= last; ++s)
            Files::recordSecond(files, s);
        files.completedECGsWithDuration(-1.0f, type);
    }

    test::NotingStrip all;
    test::NotingStrip lead;
};

TEST_F(STStrips, BoundTestShowsItsExerciseAndPretestST)
{
    files.setRate(float(Files::kRate));
    files.setCurrentStressTest(test);
    // The phases are kept before the bar gets the test, so the strips must be filled from what was
    // recorded, not from live seconds.
    keepPhase(0, 2, NSStressTestDataManager::kDeepBreathing);
    keepPhase(100, 101, NSStressTestDataManager::kWarmUp);
    keepPhase(200, 203, NSStressTestDataManager::kRunning);
    bar->setCurrentStressTest(test);
    for (const test::NotingStrip* strip : {&all, &lead}) {
        ASSERT_TRUE(strip->exercise && strip->pretest);
        // Index 3 is the lead: second 200 holds 10 * 200 + 3 = 2003.
        EXPECT_EQ((*strip->exercise)[3], std::vector<int16_t>({2003, 2013, 2023, 2033}));
        EXPECT_EQ((*strip->pretest)[3], std::vector<int16_t>({3, 13, 23, 1003, 1013})) << "deep breathing, then warm-up";
        // Scale and zero must come before the series. As mid() runs to the end of the list, a call
        // after the last "pretest" fails the test too.
        const QStringList bound = strip->calls.mid(strip->calls.lastIndexOf(QStringLiteral("pretest")) - 3);
        EXPECT_EQ(bound, QStringList({QString::asprintf("width %.4f", double(bar->widthPerSecond())),
                                      QString::asprintf("zero %.1f", double(bar->zeroSecondX())), "exercise",
                                      "pretest"}));
    }
}

TEST_F(STStrips, FollowTheSecondsTheScaleAndTheClearing)
{
    bar->setCurrentStressTest(test);
    all.calls.clear();
    const std::vector<int16_t> levels = {-50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120, 0};
    bar->appendHR(120, 97, levels, 5.4f, 12.0f, -1.0f, -1.0f);
    EXPECT_EQ(all.appended, std::vector<std::vector<int16_t>>{levels});
    EXPECT_EQ(lead.appended, std::vector<std::vector<int16_t>>{levels});
    EXPECT_EQ(all.calls.first(), QString::asprintf("width %.4f", double(bar->widthPerSecond())));

    startExercise();
    all.calls.clear();
    // The calls were cleared after the exercise began, so the zero found below comes from the
    // stop.
    bar->emergencyStop();
    EXPECT_TRUE(all.calls.contains(QString::asprintf("zero %.1f", double(bar->zeroSecondX()))));

    bar->reloadUnitSettings();
    EXPECT_EQ(lead.calls.last(), QStringLiteral("unit"));

    bar->letProtocolWith(ProtocolElements{}, {}, {}, DeviceType::Treadmill, {});
    EXPECT_FALSE(all.exercise.has_value());
    EXPECT_FALSE(lead.pretest.has_value());
}

} // namespace
} // namespace corvana
