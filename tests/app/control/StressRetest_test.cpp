// The re-test of a stored demo test: its recordings analysed again into a new test.
#include "app/control/RetestCompletedAlert.h"
#include "app/control/StressRetest.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "tests/app/control/LiveParts.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using StressRetestRoad = test::LiveParts;

std::vector<int16_t> runningRates(NSStressTestDataManager& files, StressTest* test)
{
    files.setRate(float(test::LiveParts::kRate));
    files.setCurrentStressTest(test);
    return files.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning).value_or(std::vector<int16_t>{});
}

TEST_F(StressRetestRoad, StoredDemoTestGivesTheSameHeartRates)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    // 33 recorded seconds: the first at Run, then 32 s of exercise ECG, a whole number of the
    // 80-sample batches the re-test replays.
    StressTestCreator::Protocol protocol = shortProtocol();
    protocol.stress = {row(11, 50), row(11, 100)};
    protocol.defaultRecovery = {row(11, 25)};
    StressTest* old = toReview(rest, protocol);
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kReview);
    const float exerciseSeconds = recording.durationWithType(NSStressTestDataManager::kRunning);
    NSStressTestDataManager reader;
    const std::vector<int16_t> oldRates = runningRates(reader, old);

    StressTest* fresh = controller.retest(old);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->patient(), old->patient());
    EXPECT_NE(fresh->folder(), old->folder());
    EXPECT_EQ(recording.currentStressTest(), old) << "the review goes on with the stored test";
    ASSERT_NE(fresh->staticECG(), nullptr);
    EXPECT_NE(fresh->staticECG()->stresult(), nullptr) << "the resting ST reference made again";
    EXPECT_EQ(fresh->staticECG()->duration(), old->staticECG()->duration());
    const QList<StressTestLevel*> stages = fresh->myLevels();
    ASSERT_EQ(stages.size(), 1) << "the whole exercise becomes one stage";
    EXPECT_EQ(stages.front()->name(), QStringLiteral("Stress 1"));
    EXPECT_FLOAT_EQ(stages.front()->duration_real(), exerciseSeconds);
    EXPECT_EQ(fresh->warmup(), nullptr);
    EXPECT_EQ(fresh->deepbreathing(), nullptr);

    // The new second k (after k seconds of ECG) is the stored record k: the stored test wrote
    // record 0 at Run, before any exercise ECG.
    const std::vector<int16_t> newRates = runningRates(reader, fresh);
    ASSERT_EQ(newRates.size(), std::size_t(exerciseSeconds) - 1);
    EXPECT_EQ(runningRates(reader, old), oldRates) << "the stored test is not changed";
    // Both libraries need a few beats before their first mean; from then on the rates agree.
    std::size_t first = 0;
    while (first < newRates.size() && (newRates[first] == 0 || oldRates[first + 1] == 0))
        ++first;
    EXPECT_LE(first, 5u);
    for (std::size_t k = first; k < newRates.size(); ++k)
        EXPECT_EQ(newRates[k], oldRates[k + 1]) << "second " << k + 1;

    // "Open Now!" opens the new test by its key once the alert has gone.
    QMessageBox* question = RetestCompletedAlert::ask(nullptr, fresh->URI(), [&](const QString& uri) {
        EXPECT_TRUE(controller.openStressTestWithURI(uri));
    });
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Retest Completed!"));
    const QList<QAbstractButton*> buttons = question->buttons();
    const auto openNow = std::find_if(buttons.begin(), buttons.end(),
                                      [](QAbstractButton* b) { return b->text() == QLatin1String("Open Now!"); });
    ASSERT_NE(openNow, buttons.end());
    (*openNow)->click();
    ASSERT_TRUE(test::waitUntil([&] { return controller.currentTest() == fresh; }));
    EXPECT_EQ(recording.currentStressTest(), fresh);
}

// A re-test used to rebind the recording files and the ST library to the stored test while
// another test recorded, silently abandoning it.
TEST_F(StressRetestRoad, RefusedWhileATestRecords)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* stored = toReview(rest, shortProtocol());
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kReview);

    StressTest* running = toSteppedExercise(rest, shortProtocol());
    ASSERT_NE(running, nullptr);
    recordSecond(rest);
    const auto object = controller.st().object();
    const qsizetype tests = running->patient()->myStressTests().size();

    EXPECT_EQ(controller.retest(stored), nullptr);
    EXPECT_EQ(recording.currentStressTest(), running);
    EXPECT_EQ(controller.st().object(), object) << "the running test keeps its ST library object";
    EXPECT_EQ(running->patient()->myStressTests().size(), tests);
    recordSecond(rest);
    EXPECT_EQ(controller.state().currentState(), MainScreenState::kExercise);
}

// 10,000 samples at 500/s: chunks of 81, then 80, samples; the last 79 samples make no chunk.
// One heart rate and ST record at samples 500, 1,000, ..., 9,500.
TEST_F(StressRetestRoad, ReplayWritesWholeChunksAndOneRecordASecond)
{
    ASSERT_NE(controller.st().library().renew(int16_t(kRate)), nullptr);
    StressRetest replay(controller.state(), recording, controller.st().library(), [](const QString&) {});
    StressTest* fresh = newTest(readyPatient());
    recording.setRate(float(kRate));
    recording.setCurrentStressTest(fresh);
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));

    replay.reTestAddECGs(rest.next(10000), kRate, NSStressTestDataManager::kRunning, QString(), fresh);
    EXPECT_FLOAT_EQ(recording.durationWithType(NSStressTestDataManager::kRunning), 9921.0f / kRate);
    EXPECT_EQ(recording.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning)->size(), 19u);
    EXPECT_EQ(recording.existSTsArrayWithType(NSStressTestDataManager::kRunning)[kLeadI].size(), 19u);
    ASSERT_EQ(fresh->myLevels().size(), 1);
    EXPECT_FLOAT_EQ(fresh->myLevels().front()->duration(), 20.0f);
    EXPECT_EQ(fresh->myLevels().front()->state(), 2);
}

} // namespace
} // namespace corvana
