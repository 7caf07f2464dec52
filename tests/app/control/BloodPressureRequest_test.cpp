#include "acquisition/sim/zkBPDemo.h"
#include "app/control/BPManualEntry.h"
#include "app/control/BloodPressureRequest.h"
#include "app/control/BloodPressureResults.h"
#include "tests/app/control/BloodPressureScreen.h"
#include "tests/app/control/DeviceRig.h"
#include "tests/app/control/SimulatedMonitor.h"
#include "tests/support/TempDocuments.h"

#include <gtest/gtest.h>

#include <atomic>

namespace corvana {

namespace {

using namespace corvana::test;

constexpr int kStepWaitMs = 60000;

// The screen side, and the controller's result as one more step.
class BPScreen : public BloodPressureScreen, public BloodPressureResults
{
public:
    void BPTestResult(int diastolic, int systolic, bool schemeTest, bool manualInput) override
    {
        steps << QStringLiteral("result %1/%2%3%4")
                     .arg(diastolic)
                     .arg(systolic)
                     .arg(schemeTest ? " scheduled" : "")
                     .arg(manualInput ? " typed" : "");
    }
};

// Simulated measurements without real waiting: each "delay" passes as soon as asked.
bool noWait(std::chrono::milliseconds, std::stop_token)
{
    return true;
}

class BloodPressureRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qtApp();
        settings.set({.bpDevicePort = plugged.name()});
    }
    void useRequest(std::chrono::milliseconds timeout = std::chrono::minutes(10))
    {
        request = std::make_unique<BloodPressureRequest>(screen, screen, settings, devices, demo, timeout);
        QObject::connect(request.get(), &BloodPressureRequest::receivedBPResult, [this] {
            screen.steps << "notified";
            if (screen.manualEntryShown())
                screen.dialog->receivedResult();
        });
    }
    // Each step passes through the monitor's pseudo-terminal and the controller: generous for a
    // loaded machine.
    ::testing::AssertionResult waitForStep(const QString& step)
    {
        if (waitUntil([&] { return screen.steps.contains(step); }, kStepWaitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no step \"" << step.toStdString() << "\" after "
                                             << screen.steps.join(", ").toStdString();
    }

    TempDocuments documents;
    SimulatedMonitor monitor;
    PluggedDevice plugged{[this](PtyDevice& d, QByteArray& inbox) { monitor.respond(d, inbox); }};
    FixedDeviceSettings settings;
    StressECGDeviceManager manager;
    zkDeviceControllerView devices{settings, manager};
    zkBPDemo demo{7, noWait};
    BPScreen screen;
    std::unique_ptr<BloodPressureRequest> request;
};

// The first request opens the monitor, which takes its first start as initialisation; the
// zero pressure of that answer is no reading, and the measurement follows at once.
TEST_F(BloodPressureRequestTest, MonitorResultArrivesDiastolicFirstAfterTheNotification)
{
    useRequest();
    monitor.answer("00128", "00084");
    request->reqeustBPButtonAction(true);
    EXPECT_TRUE(request->timeoutArmed());
    ASSERT_TRUE(waitForStep("result 84/128"));
    EXPECT_EQ(screen.steps, QStringList({"BP off", "notified", "result 84/128"}));
    EXPECT_FALSE(request->timeoutArmed());

    // The second request only measures again.
    monitor.answer("00140", "00090");
    request->reqeustBPButtonAction(false);
    ASSERT_TRUE(waitForStep("result 90/140 scheduled"));
    EXPECT_EQ(monitor.starts(), 2);
}

// A failed measurement used to arrive as 0 over 0 and be stored as a pressure.
TEST_F(BloodPressureRequestTest, FailedMeasurementStoresNothingAndSaysSo)
{
    useRequest();
    monitor.answer("00150", "00000");
    request->reqeustBPButtonAction(true);
    ASSERT_TRUE(waitForStep("BP on"));
    EXPECT_EQ(screen.steps, QStringList({"BP off", "note " + BloodPressureRequest::kFailedText, "BP on"}));
    EXPECT_FALSE(request->timeoutArmed());
}

TEST_F(BloodPressureRequestTest, SilentMonitorOpensTheManualEntryAndTypedValuesCountAsScheduled)
{
    useRequest(std::chrono::milliseconds(20));
    monitor.stayQuiet();
    request->reqeustBPButtonAction(false);
    ASSERT_TRUE(waitForStep("dialog"));
    EXPECT_FALSE(request->timeoutArmed());
    screen.dialog->input("120", "80");
    EXPECT_EQ(screen.steps, QStringList({"BP off", "dialog", "result 80/120 scheduled typed"}));
}

// The monitor answers after the dialog opened: the dialog closes as by Cancel, giving the
// controls back, and the measured pressure is stored as measured.
TEST_F(BloodPressureRequestTest, LateMonitorAnswerClosesTheDialog)
{
    useRequest(std::chrono::milliseconds(20));
    monitor.stayQuiet();
    request->reqeustBPButtonAction(true);
    ASSERT_TRUE(waitForStep("dialog"));
    plugged.device.reply("0123A\n\r00130\n\r00085\n\r00000\n\r");
    ASSERT_TRUE(waitForStep("result 85/130"));
    EXPECT_TRUE(screen.dialog->finished());
    EXPECT_EQ(screen.steps, QStringList({"BP off", "dialog", "notified", "BP on", "result 85/130"}));
}

TEST_F(BloodPressureRequestTest, NoMonitorConfigured)
{
    settings.set({});
    useRequest();
    request->reqeustBPButtonAction(true);
    request->reqeustBPButtonAction(false);
    EXPECT_EQ(screen.steps,
              QStringList({"BP off", "BP on", "alert BP device not available.", "BP off", "BP on"}));
    EXPECT_FALSE(request->timeoutArmed());
}

// The simulated source: a result as measured, a failure (one in ten) as nothing stored.
TEST_F(BloodPressureRequestTest, DemoResultsAndFailure)
{
    settings.set({.openDemo = true});
    useRequest();
    for (int i = 0; i < 100 && !screen.steps.contains("note " + BloodPressureRequest::kFailedText); ++i) {
        const qsizetype before = screen.steps.size();
        request->reqeustBPButtonAction(true);
        ASSERT_TRUE(waitUntil([&] { return screen.steps.size() > before + 1 && !demo.isTesting(); }, kStepWaitMs))
            << screen.steps.join(", ").toStdString();
    }
    ASSERT_TRUE(screen.steps.contains("note " + BloodPressureRequest::kFailedText)) << screen.steps.join(", ").toStdString();
    for (const QString& step : screen.steps) {
        if (step.startsWith("result")) {
            EXPECT_FALSE(step.startsWith("result 0/0")) << step.toStdString();
        }
    }
    const qsizetype failure = screen.steps.indexOf("note " + BloodPressureRequest::kFailedText);
    EXPECT_EQ(screen.steps.value(failure + 1), "BP on");
    EXPECT_FALSE(request->timeoutArmed()) << "the demo arms no time-out";
}

// A typed pressure in the left panel reaches the controller once, as typed.
TEST_F(BloodPressureRequestTest, TypedPressureIsPassedOnOnce)
{
    useRequest();
    request->typedPressure(182.6f, 95.2f);
    EXPECT_EQ(screen.steps, QStringList({"result 95/182 typed"}));
}

// ---- the dialog's rules

TEST(BPManualEntryRules, WhatInputAccepts)
{
    const struct
    {
        const char* sys;
        const char* dia;
        bool accepted;
    } cases[] = {{"120", "80", true},  {"120", "120", true}, {"90", "120", false}, {"9", "8", false},
                 {"300", "80", false}, {"10", "10", true},   {"299", "10", true},  {"", "80", false},
                 {"12a", "80", false}, {"080", "60", false}};
    for (const auto& c : cases)
        EXPECT_EQ(BPManualEntry::accepted(c.sys, c.dia).has_value(), c.accepted) << c.sys << "/" << c.dia;
}

TEST(BPManualEntryRules, RefusedInputKeepsTheDialogAndItCancelsItselfAfterItsLastEdit)
{
    qtApp();
    QStringList calls;
    BPManualEntry entry([&](int s, int d) { calls << QStringLiteral("%1/%2").arg(s).arg(d); },
                        [&] { calls << "cancelled"; }, 50);
    entry.appeared();
    entry.input("90", "120");
    EXPECT_FALSE(entry.finished());
    EXPECT_TRUE(entry.autoCancelRunning());
    entry.edited();
    ASSERT_TRUE(waitUntil([&] { return entry.finished(); }, kStepWaitMs)) << "the dialog never cancelled itself";
    EXPECT_EQ(calls, QStringList({"cancelled"}));
    entry.input("120", "80");
    EXPECT_EQ(calls, QStringList({"cancelled"})) << "a closed dialog takes nothing more";
}

} // namespace

} // namespace corvana
