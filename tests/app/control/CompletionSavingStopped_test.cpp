// A disk that stops taking the recording during the exercise (a real file-size limit, the way a
// full disk answers): the test runs on on screen, the user is told once, and the completed test
// says where its recording ends, in its stop reason for the report and when it is opened again.
#include "app/records/StressTest.h"
#include "app/records/TestEndNote.h"
#include "tests/app/control/LiveParts.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OpenAlerts.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvana {
namespace {

class CompletionSavingStopped : public test::LiveParts
{
protected:
    ~CompletionSavingStopped() override { test::closeAlerts(); }
};

TEST_F(CompletionSavingStopped, TheTestRunsOnAndIsMarkedWhereItsRecordingEnds)
{
    test::DemoRecording ecg(QStringLiteral("StaticECG.dat"));
    StressTestCreator::Protocol protocol = shortProtocol();
    protocol.stress = {row(120, 50)};
    StressTest* test = toExercise(ecg, protocol);
    ASSERT_NE(test, nullptr);
    controller.run().stopRecordTimer();
    test::closeAlerts();

    // Files may not grow much past the store's size: the recording's files reach that first.
    const qint64 storeBytes = QFileInfo(docs.filePath(QStringLiteral("Corvana.sqlite"))).size();
    std::optional<float> savedUntil;
    {
        const test::FileSizeLimit fullDisk(rlim_t(storeBytes + 256 * 1024), true);
        for (int second = 1; second < 110 && !savedUntil; ++second) {
            recordSecond(ecg);
            savedUntil = recording.savingStoppedAt();
        }
        ASSERT_TRUE(savedUntil.has_value()) << "the recording outgrew the limit";
        for (int second = 0; second < 5; ++second)
            recordSecond(ecg);
        EXPECT_EQ(controller.state().currentState(), MainScreenState::kExercise) << "the test runs on";
        const QStringList alerts = test::openAlertTexts();
        ASSERT_EQ(alerts.size(), 1) << "one alert, not one a second";
        EXPECT_TRUE(alerts.first().contains(TestEndNote::savedUntilText(*savedUntil)));
    }
    test::closeAlerts();
    for (int second = 0; second < 200 && controller.state().currentState() == MainScreenState::kExercise; ++second)
        recordSecond(ecg);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kReview);
    EXPECT_TRUE(test::openAlertTexts().isEmpty()) << "the completion does not tell it twice";

    // The stages ran their whole plan on screen; the test says where the saved part ends.
    EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), 130.0f);
    ASSERT_TRUE(test->recordedUntil.isSet());
    EXPECT_EQ(test->recordedUntil(), int64_t(*savedUntil));
    EXPECT_TRUE(test->stopReason().contains(TestEndNote::savedUntilText(*savedUntil)))
        << test->stopReason().toStdString();
    // Everything up to there is kept whole; the file that failed first ends there.
    const float kept = *savedUntil - 1.0f;
    EXPECT_GE(recording.durationWithType(NSStressTestDataManager::kRunning), kept);
    EXPECT_TRUE(recording.loadSTAt(kept, NSStressTestDataManager::kRunning));
    EXPECT_FALSE(recording.loadSTAt(*savedUntil + 2.0f, NSStressTestDataManager::kRunning));

    // Opened again after a restart, the review says it.
    const QString uri = test->URI();
    restart();
    ASSERT_TRUE(controller.openStressTestWithURI(uri));
    const QStringList alerts = test::openAlertTexts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first(), TestEndNote::savedUntilText(*savedUntil));
    EXPECT_EQ(controller.currentTest()->recordedUntil(), int64_t(*savedUntil));
}

} // namespace
} // namespace corvana
