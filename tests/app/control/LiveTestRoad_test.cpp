// A whole test on the demo ECG, without a widget: home, resting ECG, two short stages and a
// recovery stage to the review, then every recording file read back.
#include "app/records/MaxHREvent.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "tests/app/control/LiveParts.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>

namespace corvana {
namespace {

constexpr int kDemoRestingHR = 72;

using LiveTestRoad = test::LiveParts;

TEST_F(LiveTestRoad, HomeThroughStagesAndRecoveryToReview)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toSteppedExercise(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("device check Keller")));
    EXPECT_EQ(screen.deviceInfo, QStringLiteral("QORVA12345"));
    EXPECT_EQ(screen.viewed[LiveTestPanels::kPostureButton], 25.0f);
    EXPECT_TRUE(screen.enough[LiveTestPanels::kPostureButton]);
    ASSERT_NE(test->staticECG()->stresult(), nullptr) << "the resting ST reference";
    EXPECT_EQ(test->staticECG()->duration(), 20.0f);
    EXPECT_EQ(settings.resets, 1) << "Run starts the event deciders afresh";

    devices.spO2(96.0f); // the sensor's first reading
    QCoreApplication::processEvents();
    for (int second = 1; second < 100 && controller.state().currentState() == MainScreenState::kExercise; ++second)
        recordSecond(rest);

    EXPECT_EQ(controller.state().currentState(), MainScreenState::kReview);
    EXPECT_EQ(controller.currentTest(), test);
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("stored view")));
    EXPECT_EQ(devices.loads, QStringList({"power 50 in 0", "power 100 in 0", "power 25 in 0"}))
        << "one load per stage that exists, none past the last";
    EXPECT_TRUE(devices.orders.contains(QStringLiteral("amplifier off")));
    EXPECT_TRUE(devices.orders.contains(QStringLiteral("BP time-out dropped")));
    EXPECT_FALSE(controller.run().recordTimerActive());
    EXPECT_EQ(controller.run().pendingTimers(), 0u);

    // Each stage counts its ten seconds, and every second recorded is one of them.
    const QList<StressTestLevel*> stages = test->myLevels();
    ASSERT_EQ(stages.size(), 3);
    for (StressTestLevel* stage : stages) {
        EXPECT_EQ(stage->duration_real(), 10.0f) << stage->name().toStdString();
        EXPECT_EQ(stage->state(), 3);
    }
    const int seconds = 3 * 10;

    const auto rates = recording.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning);
    ASSERT_TRUE(rates.has_value());
    ASSERT_EQ(int(rates->size()), seconds);
    // The library needs a few beats before its first mean; from then on it is the demo's rate.
    std::size_t firstMean = 0;
    while (firstMean < rates->size() && (*rates)[firstMean] == 0)
        ++firstMean;
    EXPECT_LE(firstMean, 5u);
    for (std::size_t s = firstMean; s < rates->size(); ++s)
        EXPECT_NEAR((*rates)[s], kDemoRestingHR, 3) << "second " << s;
    // The ECG comes in whole batches of 80 samples.
    EXPECT_NEAR(recording.durationWithType(NSStressTestDataManager::kRunning), float(seconds - 1),
                float(zkECGDemo::kBatchSamples) / kRate)
        << "the first record is written at Run, before any exercise ECG";

    const auto spo2 = recording.existSpO2sArrayWithType(NSStressTestDataManager::kRunning);
    ASSERT_TRUE(spo2.has_value());
    ASSERT_EQ(int(spo2->size()), seconds);
    EXPECT_EQ(spo2->front(), 0) << "no reading yet at Run";
    EXPECT_EQ(spo2->back(), 96);
    const auto device = recording.existSpeedArrayWithType(NSStressTestDataManager::kRunning);
    ASSERT_TRUE(device.has_value());
    ASSERT_EQ(int(device->size()), seconds);
    EXPECT_EQ(device->back().treanmillSpeed, 5.4f);
    const auto st = recording.existSTsArrayWithType(NSStressTestDataManager::kRunning);
    EXPECT_EQ(int(st[kLeadII].size()), seconds - 1);

    EXPECT_FALSE(QFile::exists(recording.targetFileForType(NSStressTestDataManager::kWorking, "hr.dat")));
    ASSERT_NE(test->maxHREvent(), nullptr);
    EXPECT_NEAR(test->maxHREvent()->hr(), kDemoRestingHR, 3);
}

TEST_F(LiveTestRoad, DeepBreathingAndWarmUpThroughTheStartRowButtons)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toRestingStored(rest, shortProtocol());
    ASSERT_NE(test, nullptr);

    const std::pair<bool (LiveTestController::*)(), int64_t> phases[] = {
        {&LiveTestController::breathPressed, MainScreenState::kDeepBreathing},
        {&LiveTestController::warmUpPressed, MainScreenState::kWarmUp},
    };
    for (const auto& [press, recordingState] : phases) {
        EXPECT_FALSE((controller.*press)()) << "the first press starts the phase";
        EXPECT_EQ(controller.state().currentState(), recordingState);
        EXPECT_TRUE(controller.run().recordTimerActive());
        for (int second = 0; second < 12; ++second)
            recordSecond(rest);
        EXPECT_TRUE((controller.*press)()) << "the second press completes it";
        EXPECT_EQ(controller.state().currentState(), MainScreenState::kPhaseFinished);
        EXPECT_FALSE(controller.run().recordTimerActive());
    }
    EXPECT_EQ(devices.loads, QStringList({"power 25 in 0"})) << "the warm-up load";
    for (StaticLevel* level : {test->deepbreathing(), test->warmup()}) {
        EXPECT_EQ(level->duration(), 12.0f);
        EXPECT_NE(level->stresult(), nullptr);
    }
    // The library measured the pre-test phases, so the exercise starts at the demo's rate.
    EXPECT_NEAR(controller.st().currentHR(), kDemoRestingHR, 3);
    controller.runningStart();
    EXPECT_EQ(controller.state().currentState(), MainScreenState::kExercise);
    EXPECT_NEAR(recording.loadHRFor(0.0f), kDemoRestingHR, 3);
}

TEST_F(LiveTestRoad, RampProtocolStartsOnceTheDialogAnswers)
{
    StressTestCreator::Protocol protocol = shortProtocol();
    protocol.name = StressTestCreator::kRampAutoName;
    Patient* patient = readyPatient();
    controller.newSchemeWithPatient(patient);
    EXPECT_EQ(controller.staticStartWithPatient(patient, protocol, {}, {}), nullptr);
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("ask ramp")));
    EXPECT_EQ(controller.state().currentState(), MainScreenState::kPrepared);

    QSettings defaults(QDir(docs.path()).filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    StressTest* test = controller.rampAnswered(patient, protocol, {}, defaults, 120.0f, 8);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(controller.currentTest(), test);
    EXPECT_EQ(recording.currentStressTest(), test);
    EXPECT_EQ(controller.state().currentState(), MainScreenState::kResting);
    EXPECT_EQ(test->myLevels().front()->duration(), 480.0f);
}

TEST_F(LiveTestRoad, StopWithoutRecoveryCompletesAtTheNextSecond)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toSteppedExercise(rest, shortProtocol(false));
    ASSERT_NE(test, nullptr);
    recordSecond(rest);
    recordSecond(rest);
    // The progress bar's stop: timers dropped, every stage closed, no recovery to go to.
    controller.run().cancelExistTimers();
    ASSERT_EQ(test->firstRecoveryLevel(), nullptr);
    ASSERT_TRUE(test->jumpToLevel(nullptr));

    recordSecond(rest);
    EXPECT_EQ(controller.state().currentState(), MainScreenState::kReview);
    EXPECT_EQ(devices.loads, QStringList({"power 50 in 0"})) << "no stage restarted after the stop";
    EXPECT_EQ(test->myLevels().front()->duration_real(), 3.0f);
}

// The progress bar's jump into recovery: the demo patient eases off at once, not at the next
// recorded second.
TEST_F(LiveTestRoad, AJumpIntoRecoveryEasesTheDemoPatientAtOnce)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toSteppedExercise(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    recordSecond(rest);
    const std::optional<double> exercising = demoECG.followedEffort();
    ASSERT_TRUE(exercising.has_value()) << "the demo follows the first stage";

    // As the progress bar does it: the stage's timers dropped, the jump, the new stage's timers.
    controller.run().cancelExistTimers();
    ASSERT_TRUE(test->jumpToLevel(test->firstRecoveryLevel()));
    controller.run().createTimersForCurrentLevel();
    const std::optional<double> recovering = demoECG.followedEffort();
    ASSERT_TRUE(recovering.has_value());
    EXPECT_LT(*recovering, *exercising);
}

TEST_F(LiveTestRoad, EndDuringTheExerciseKeepsTheTest)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toSteppedExercise(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    for (int second = 0; second < 4; ++second)
        recordSecond(rest);
    controller.state().endButtonAction();

    EXPECT_EQ(controller.state().currentState(), MainScreenState::kReview);
    EXPECT_FALSE(controller.state().screenHeldAwake());
    const auto rates = recording.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning);
    ASSERT_TRUE(rates.has_value());
    EXPECT_EQ(rates->size(), 5u);
    EXPECT_EQ(test->myLevels().back()->duration_space(), 10.0f) << "the recovery never ran";
}

TEST_F(LiveTestRoad, EndDuringAPreTestPhaseDropsTheTest)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toRestingStored(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    const QString key = test->URI();
    controller.breathPressed();
    recordSecond(rest);

    controller.state().endButtonAction();
    EXPECT_EQ(controller.state().currentState(), MainScreenState::kHome);
    EXPECT_EQ(controller.currentTest(), nullptr);
    EXPECT_EQ(recording.currentStressTest(), nullptr);
    EXPECT_EQ(Patient::stressTestFrom(key), nullptr);
    EXPECT_FALSE(controller.run().recordTimerActive());
    EXPECT_FALSE(controller.state().screenHeldAwake());
    EXPECT_TRUE(devices.orders.contains(QStringLiteral("amplifier off")));
    feed(rest, 10, zkECGDemo::kBatchSamples);
    EXPECT_EQ(recording.duration(), 0.0f) << "nothing recorded at home";
}

// The record timer itself runs the stage clock to the end, and the test completes from its
// firing: Run records the first second, the timer the second and last.
TEST_F(LiveTestRoad, RecordTimerCompletesATwoSecondProtocol)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTestCreator::Protocol protocol = shortProtocol(false);
    protocol.stress = {row(2, 50)};
    ASSERT_NE(toExercise(rest, protocol), nullptr);
    EXPECT_TRUE(controller.run().recordTimerActive());
    EXPECT_TRUE(test::waitUntil([&] { return controller.state().currentState() == MainScreenState::kReview; }));
    EXPECT_FALSE(controller.run().recordTimerActive());
}

// Only a completion from its recording closes a test's stages: the opening leaves them as stored.
TEST_F(LiveTestRoad, OpeningFromAPreparedTestLeavesTheStagesAsStored)
{
    StressTest* stored = newTest(readyPatient(QStringLiteral("Stored")));
    stage(stored, 1, QStringLiteral("Stress 1"), 60);
    stage(stored, 2, QStringLiteral("Recovery 1"), 60);
    ASSERT_TRUE(stored->save());
    controller.newSchemeWithPatient(readyPatient());
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kPrepared);

    EXPECT_TRUE(controller.showExistStressTest(stored));
    EXPECT_EQ(controller.state().currentState(), MainScreenState::kReview);
    EXPECT_EQ(controller.currentTest(), stored);
    EXPECT_EQ(recording.currentStressTest(), stored);
    for (StressTestLevel* level : stored->myLevels())
        EXPECT_EQ(level->state(), StressTestLevel::kPending) << "closed without a recording";
    EXPECT_FALSE(stored->isCompleted());
    EXPECT_TRUE(controller.state().screenHeldAwake()) << "the hold stays as it was";
}

// Opening or re-testing another test would abandon the one being recorded.
TEST_F(LiveTestRoad, NoOtherTestOpensWhileOneRecords)
{
    Patient* other = readyPatient(QStringLiteral("Other"));
    StressTest* stored = newTest(other);
    ASSERT_TRUE(stored->save());
    const QString key = stored->URI();

    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    Patient* patient = readyPatient();
    controller.newSchemeWithPatient(patient);
    StressTest* test = controller.staticStartWithPatient(patient, shortProtocol(), {}, {});
    ASSERT_NE(test, nullptr);
    const auto refusedIn = [&](int64_t state) {
        EXPECT_EQ(controller.state().currentState(), state);
        EXPECT_FALSE(controller.openStressTestWithURI(key)) << state;
        EXPECT_FALSE(controller.showExistStressTest(stored)) << state;
        EXPECT_EQ(controller.currentTest(), test) << state;
    };
    refusedIn(MainScreenState::kResting);
    feed(rest, kRestingBatches, zkECGDemo::kBatchSamples);
    controller.staticCompletedWithPosture(QStringLiteral("Sit"));
    refusedIn(MainScreenState::kPhaseFinished);
    controller.runningStart();
    refusedIn(MainScreenState::kExercise);

    controller.state().endButtonAction();
    EXPECT_TRUE(controller.openStressTestWithURI(key)) << "a finished test may be left for another";
    EXPECT_EQ(controller.currentTest(), stored);
    EXPECT_FALSE(controller.openStressTestWithURI(QStringLiteral("/StressTest/p999999")));
}

} // namespace
} // namespace corvana
