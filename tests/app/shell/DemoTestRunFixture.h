#pragma once

// The program as launched, on the demo ECG; the demo driver presses the screen's own buttons.
// DemoTestRun adds a short ergometer protocol of two 5-s stages and a 5-s recovery chosen in the
// settings.

#include "acquisition/sim/zkECGDemo.h"
#include "app/control/LiveTestController.h"
#include "app/control/MainScreenState.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UITopView.h"
#include "app/records/Patient.h"
#include "app/report/UIReportViewController.h"
#include "app/resting/StaticECGConfirmViewController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/LiveScreen.h"
#include "app/shell/ViewController.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/UserInput.h"
#include "tools/demo-run/DemoDriver.h"

#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace corvana::test {

// The application delegate's window on the test's settings, launched when the test says so.
class LaunchedProgram : public ShellTest
{
protected:
    static constexpr int kHoldWaitMs = kDefaultWaitMs;

    ~LaunchedProgram() override
    {
        delegate.stopDemo();
        closeTopLevels();
    }

    void launch()
    {
        delegate.launch(noPrograms.path(), screenWidth, &settings(), silentPrintPort());
        main = delegate.viewController();
        delegate.window()->show();
        driver = std::make_unique<DemoDriver>(delegate);
        // The demo source outlives the program's screen: a test completed before left it paused.
        zkECGDemo::defaultECG().staticECG_continue();
    }

    // From the prepared test through the resting ECG and its confirmation to the running
    // exercise, with the screen's own buttons.
    void restThenExercise(int restingWaitMs, int waitMs)
    {
        ASSERT_TRUE(driver->startResting());
        StaticECGConfirmViewController* confirm = driver->finishResting(restingWaitMs, waitMs);
        ASSERT_NE(confirm, nullptr) << "the resting ECG's confirm screen";
        ASSERT_TRUE(driver->confirmResting(confirm, waitMs));
        ASSERT_TRUE(waitUntil([&] { return driver->startExercise(); }, waitMs)) << "the exercise starts";
    }

    // The running stage held with the screen's hold button: it records on, so a stage of the
    // short protocol no longer runs out (and its test no longer ends) while a loaded machine is
    // still at the test's next step. A new stage lets go of the hold.
    void hold()
    {
        click(main->live().top().frozenButton());
        ASSERT_TRUE(main->live().bar().frozen()) << "hold did nothing";
        ASSERT_EQ(driver->state(), MainScreenState::kExercise) << "the test ended before it was held";
    }

    // The review's report button pressed until the report opens: a button that took End's place
    // takes no press for a moment after the review appears. Nullptr when it never opened.
    UIReportViewController* openReport()
    {
        QWidget* report = main->live().left().reportButton();
        UIReportViewController* opened = nullptr;
        waitUntil([&] {
            if (report->isVisible() && report->isEnabled() && !QApplication::activeModalWidget())
                clickAt(report->window(), spotOf(report));
            return (opened = visible<UIReportViewController>()) != nullptr;
        }, kUserWaitMs);
        return opened;
    }

    // The started test run into its recovery, and held there.
    void holdInRecovery()
    {
        ASSERT_TRUE(waitUntil([&] { return driver->currentStage() && driver->currentStage()->isRecoveryLevel(); },
                              kHoldWaitMs));
        ASSERT_NO_FATAL_FAILURE(hold());
    }

    QTemporaryDir noPrograms;
    AppDelegate delegate;
    ViewController* main = nullptr;
    std::unique_ptr<DemoDriver> driver;
};

class DemoTestRun : public LaunchedProgram
{
public:
    static constexpr int kStageSeconds = 5;
    // A stage that outlasts whatever a test does in it on a loaded machine: the test ends it
    // itself with End, never the protocol's clock.
    static constexpr int kOpenStageSeconds = 3600;
    // Resting needs its 30 s of ECG at real time; the rest is a few seconds each.
    static constexpr int kLongWaitMs = 60000;
    static constexpr int kWaitMs = kDefaultWaitMs;

protected:
    DemoTestRun() : DemoTestRun(kScreenWidth) {}

    // The short protocol's stages may be made longer.
    explicit DemoTestRun(int width, int stageSeconds = kStageSeconds)
    {
        screenWidth = width;
        settings().store().setValue(QStringLiteral("device_last_type"), QStringLiteral("Ergometer"));
        settings().store().setValue(QStringLiteral("device_last_name"), QStringLiteral("ZKBicycle"));
        ProtocolDBManager& protocols = ProtocolDBManager::share();
        protocols.setCurrentDeviceType(DeviceType::Ergometer);
        EXPECT_EQ(protocols.saveProtocol(kShort, {protocolRow(1, 50, stageSeconds), protocolRow(2, 100, stageSeconds)},
                                         ProtocolKind::Stress),
                  ProtocolDBResult::Success);
        EXPECT_EQ(protocols.saveProtocol(kShortRecovery, {protocolRow(1, 25)}, ProtocolKind::Recovery),
                  ProtocolDBResult::Success);
        settings().store().setValue(QStringLiteral("settings_protocol_recovery_Ergometer"), kShortRecovery);
        settings().store().saveSettings();
        launch();
        // Counted on their way into the intake, as the launch wires them.
        delegate.setECGSink([this](const EcgBatch& batch, int rate, bool fake) {
            main->controller().intake().appendECG(batch, rate, fake);
            ++batches;
        });
    }

    static std::shared_ptr<ZKStressProtocolElement> protocolRow(int number, float watts,
                                                                int seconds = kStageSeconds)
    {
        auto row = std::make_shared<ZKStressProtocolElement>();
        row->stage = number;
        row->saving = 0;
        row->second = seconds;
        row->kmh_or_w = watts;
        row->deviceType = DeviceType::Ergometer;
        return row;
    }

    int64_t state() const { return driver->state(); }
    StressTestLevel* currentStage() const { return driver->currentStage(); }
    std::size_t recordedSeconds() const { return driver->recordedSeconds(); }

    // The demo ECG reaches the intake; what the launch said is closed.
    void startDemoAtHome()
    {
        ASSERT_TRUE(delegate.startDemo());
        ASSERT_TRUE(waitUntil([&] { return batches.load() >= 30; }, kWaitMs)) << "the demo ECG reaches the intake";
        closeTopLevels();
    }

    // From home to the Run button with the screen's own buttons: a test of the short protocol
    // for a ready patient, its resting ECG recorded and confirmed.
    void readyToRun()
    {
        ASSERT_NO_FATAL_FAILURE(startDemoAtHome());
        Patient* patient = readyPatient();
        ASSERT_TRUE(patient->save());
        ASSERT_NO_FATAL_FAILURE(readyToRunFor(patient));
    }

    // The same from home for a saved patient, on the running demo.
    void readyToRunFor(Patient* patient)
    {
        ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
        ASSERT_TRUE(driver->pickProtocol(kShort));
        ASSERT_TRUE(driver->startResting());
        StaticECGConfirmViewController* confirm = driver->finishResting(kLongWaitMs, kWaitMs);
        ASSERT_NE(confirm, nullptr) << "the resting ECG's confirm screen";
        ASSERT_TRUE(driver->confirmResting(confirm, kWaitMs));
    }

    static inline const QString kShort = QStringLiteral("Short");
    static inline const QString kShortRecovery = QStringLiteral("Short recovery");
    std::atomic<int> batches{0};
};

} // namespace corvana::test
