// Where each ECG batch goes by the test state, what the start row hears, and the amplifier's
// other reports.
#include "app/control/ECGErrorLog.h"
#include "app/records/StaticLevel.h"
#include "tests/app/control/LiveParts.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

class Intake : public test::LiveParts
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LiveParts::SetUp());
        test_ = newTest(readyPatient());
        ASSERT_TRUE(test_->save());
        recording.setCurrentStressTest(test_);
    }

    // One batch of the simulated source on the amplifier's thread.
    void batch(bool fake, int count = 1)
    {
        std::thread amplifier([&] {
            for (int i = 0; i < count; ++i)
                controller.intake().appendECG(fake ? zkECGDemo::disconnectedECGs() : source_.next(80), kRate, fake);
        });
        amplifier.join();
        QCoreApplication::processEvents();
    }

    StressTest* test_ = nullptr;
    test::DemoRecording source_{QStringLiteral("StaticECG.dat")};
};

TEST_F(Intake, RoutesEachBatchByState)
{
    struct Case
    {
        int64_t state;
        bool fake;
        bool collected;
        bool recorded;
    } cases[] = {
        {MainScreenState::kHome, false, false, false},
        {MainScreenState::kPrepared, false, false, false},
        {MainScreenState::kPhaseFinished, false, false, false},
        {MainScreenState::kReview, true, false, false},
        {MainScreenState::kResting, false, true, false},
        {MainScreenState::kDeepBreathing, false, false, true},
        {MainScreenState::kWarmUp, false, false, true},
        {MainScreenState::kExercise, false, false, true},
        // The filler keeps the exercise's time.
        {MainScreenState::kExercise, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.fake ? " filler" : ""));
        collector.clean();
        recording.reStart();
        buffer.cleanECGs();
        const std::size_t shown = screen.realtimeSamples;
        controller.state().setPhaseState(c.state);
        batch(c.fake, 10);
        EXPECT_EQ(collector.ecgsArray()[kLeadI].size(), c.collected ? 800u : 0u);
        EXPECT_EQ(recording.duration() > 0.0f, c.recorded);
        // Every batch reaches the screen and the live prints, in every state.
        EXPECT_EQ(screen.realtimeSamples - shown, 800u);
        EXPECT_EQ(buffer.readLastECGSeconds(2.0f, kRate)[kLeadI].size(), 800u);
    }
}

// The main thread waits here for the amplifier's thread: an intake that waited for the main
// thread (for the start row, the labels, the heart rate) would never return.
TEST_F(Intake, NeverWaitsForTheMainThread)
{
    for (const int64_t state : {MainScreenState::kResting, MainScreenState::kDeepBreathing, MainScreenState::kExercise}) {
        controller.state().setPhaseState(state);
        std::thread amplifier([&] {
            for (int i = 0; i < 50; ++i) {
                controller.intake().appendECG(source_.next(80), kRate, i % 10 == 9);
                controller.intake().heartBeatRateDetected(70);
            }
        });
        amplifier.join();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.realtimeSamples, 3u * 50u * 80u);
    EXPECT_EQ(screen.shownHR, 70);
}

TEST_F(Intake, FillerThrowsAwayWhatThePreTestPhaseCollected)
{
    controller.state().setPhaseState(MainScreenState::kResting);
    batch(false, 20);
    EXPECT_EQ(screen.viewed[LiveTestPanels::kPostureButton], 3.0f);
    batch(true);
    EXPECT_TRUE(collector.ecgsArray()[kLeadI].empty());
    EXPECT_EQ(screen.viewed[LiveTestPanels::kPostureButton], 0.0f) << "the shown time starts again";
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("less 1")));

    controller.state().setPhaseState(MainScreenState::kDeepBreathing);
    batch(false, 20);
    EXPECT_GT(recording.duration(), 0.0f);
    batch(true);
    EXPECT_EQ(recording.duration(), 0.0f);
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("less 2")));
}

TEST_F(Intake, MaximumViewingPressesThePhaseButtonOnce)
{
    StaticLevel& level = *Patient::createStaticLevel();
    level.minimumDuration = 2.0f;
    level.maximumViewing = 4.0f;
    controller.phases().limits().startPhase(level);
    controller.state().setPhaseState(MainScreenState::kResting);
    batch(false, 25); // 4 s
    EXPECT_TRUE(screen.enough[LiveTestPanels::kPostureButton]);
    batch(false, 25); // 8 s
    EXPECT_EQ(screen.steps.count(QStringLiteral("viewing 1")), 1) << "a later batch must not end the phase again";
    EXPECT_EQ(screen.viewed[LiveTestPanels::kPostureButton], 8.0f) << "the resting time shows on past the maximum";
}

TEST_F(Intake, AmplifierBatchesGiveWayToTheSimulatedSignal)
{
    const auto received = [&](bool demo) {
        settings.demo = demo;
        const std::size_t before = screen.realtimeSamples;
        std::thread amplifier([&] { controller.intake().dataReceived(source_.next(80), kRate); });
        amplifier.join();
        return screen.realtimeSamples - before;
    };
    EXPECT_EQ(received(true), 0u);
    EXPECT_TRUE(buffer.readLastECGSeconds(1.0f, kRate).empty()) << "not buffered either";
    EXPECT_EQ(received(false), 80u);

    controller.intake().dataReceived(source_.next(80), kRate);
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("alert ") + ECGIntake::kMainThreadWarning));
    EXPECT_EQ(screen.realtimeSamples, 160u) << "still processed";
}

TEST_F(Intake, HeartRateReportsReachTheScreenOutsideTheReview)
{
    controller.intake().setDeviceCheckShown(true);
    controller.state().setPhaseState(MainScreenState::kReview);
    controller.intake().heartBeatRateDetected(81);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.shownHR, 0);

    controller.state().setPhaseState(MainScreenState::kPrepared);
    controller.intake().heartBeatRateDetected(82);
    controller.intake().leadsConnectivityStatusUpdated({});
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.shownHR, 82);
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("device check HR")));
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("device check leads")));
    EXPECT_EQ(screen.leadStatusReports, 1);
    EXPECT_EQ(controller.st().currentHR(), 0) << "the test's heart rate comes from the ST library";
}

TEST(ECGErrorLogFile, FirstErrorOfARunEmptiesTheFile)
{
    const test::TempDocuments docs;
    const QString path = QDir(docs.path()).filePath(QString::fromLatin1(ECGErrorLog::kFileName));
    const auto contents = [&] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    };
    const QRegularExpression entry(QStringLiteral("^\\n\\d{8}-\\d{2}:\\d{2}:\\d{2}: "));
    {
        ECGErrorLog log(path);
        log.write(QStringLiteral("CRC error"));
        log.write(QStringLiteral("lost packet"));
        const QStringList entries = contents().split(QLatin1Char('\n'));
        ASSERT_EQ(entries.size(), 3);
        EXPECT_TRUE(entries[0].isEmpty()) << "the file begins with a line feed";
        EXPECT_TRUE(entries[1].endsWith(QStringLiteral(": CRC error")));
        EXPECT_TRUE(entries[2].endsWith(QStringLiteral(": lost packet"))) << "no line end after the last";
    }
    ECGErrorLog nextRun(path);
    nextRun.write(QStringLiteral("late"));
    EXPECT_TRUE(contents().contains(entry));
    EXPECT_FALSE(contents().contains(QStringLiteral("CRC error")));
}

} // namespace
} // namespace corvana
