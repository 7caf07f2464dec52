#include "acquisition/link/NSQORVAConnect.h"
#include "app/control/DeviceCheck.h"
#include "app/control/MainLog.h"
#include "app/control/UIDeviceCheckTableViewCell.h"
#include "app/control/UIStartDeviceCheckingViewController.h"
#include "app/control/zkDeviceControllerView.h"
#include "devices/StressECGDeviceManager.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "tests/app/control/DeviceRig.h"
#include "tests/app/control/SimulatedMonitor.h"
#include "tests/devices/drivers/TrackMasterSimulator.h"
#include "tests/support/TempDocuments.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace corvana {

namespace {

using namespace corvana::test;

// A SpO2 sensor frame with the reading at byte 8.
QByteArray spO2Frame(uint8_t spO2)
{
    return QByteArray::fromHex("AA550F0825950000") + char(spO2) + char(0);
}

class DeviceCheckSheet : public ::testing::Test
{
protected:
    DeviceCheckSheet()
    {
        qtApp();
        // A belt at rest until the check moves it.
        treadmill.speedTenthsMph = 0;
        treadmill.gradeTenths = 0;
        settings.set({.deviceName = QStringLiteral("TrackMaster"),
                      .devicePort = belt.name(),
                      .bpDevicePort = bp.name(),
                      .spo2DeviceName = QStringLiteral("MEDXINGPort"),
                      .spo2DevicePort = spO2.name()});
    }
    void open()
    {
        devices = std::make_unique<zkDeviceControllerView>(settings, manager);
        sheet = std::make_unique<UIStartDeviceCheckingViewController>(*devices, settings, 1.0f, nullptr, &mainLog);
        sheet->setCompletedHandler([this](bool goOn) {
            outcome = goOn;
            sheet->close();
        });
        sheet->show();
    }
    DeviceCheck& check() { return sheet->check(); }
    bool rowBecomes(DeviceCheck::Row row, DeviceCheck::State state)
    {
        return waitUntil([&] { return check().state(row) == state; });
    }

    TempDocuments documents;
    MainLog mainLog{documents.filePath(MainLog::kFileName)};
    TrackMasterSimulator treadmill;
    SimulatedMonitor monitor;
    PluggedDevice belt{[this](PtyDevice& d, QByteArray& inbox) { treadmill(d, inbox); }};
    PluggedDevice bp{[this](PtyDevice& d, QByteArray& inbox) { monitor.respond(d, inbox); }};
    PluggedDevice spO2{[](PtyDevice&, QByteArray& inbox) { inbox.clear(); }};
    FixedDeviceSettings settings;
    StressECGDeviceManager manager;
    NSQORVAConnect amplifier;
    std::unique_ptr<zkDeviceControllerView> devices;
    std::unique_ptr<UIStartDeviceCheckingViewController> sheet;
    std::optional<bool> outcome;
};

TEST_F(DeviceCheckSheet, AllDevicesAnswerAndTheCheckStopsWhatItStarted)
{
    monitor.answer("00128", "00084");
    open();
    EXPECT_EQ(sheet->cell(DeviceCheck::ExerciseRow)->deviceName(), QStringLiteral("Treanmill"));
    QFile log(documents.filePath(MainLog::kFileName));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith(": UIStartDeviceCheckingViewController showed.\n"));
    for (int row = 0; row < DeviceCheck::kRowCount; ++row)
        EXPECT_EQ(check().state(DeviceCheck::Row(row)), DeviceCheck::Checking) << row;

    sheet->setConnecterECG(&amplifier);
    spO2.device.reply(spO2Frame(97));
    ASSERT_TRUE(rowBecomes(DeviceCheck::ExerciseRow, DeviceCheck::Passed)) << "the belt moved";
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    for (int row = 0; row < DeviceCheck::kRowCount; ++row)
        EXPECT_EQ(sheet->cell(DeviceCheck::Row(row))->state(), DeviceCheck::Passed) << row;
    EXPECT_TRUE(waitUntil([&] { return treadmill.beltStops > 0; })) << "the belt is stopped again";
    EXPECT_EQ(treadmill.speedTenthsMph, 0);
    EXPECT_FALSE(sheet->isVisible());
}

// A failed measurement (zero diastolic) used to pass the BP row and let the test go on.
TEST_F(DeviceCheckSheet, FailedPressureShowsFailedAndHoldsTheSheet)
{
    monitor.answer("00150", "00000");
    open();
    sheet->setConnecterECG(&amplifier);
    spO2.device.reply(spO2Frame(97));
    ASSERT_TRUE(rowBecomes(DeviceCheck::BPRow, DeviceCheck::Failed));
    ASSERT_TRUE(rowBecomes(DeviceCheck::SpO2Row, DeviceCheck::Passed));
    ASSERT_TRUE(rowBecomes(DeviceCheck::ExerciseRow, DeviceCheck::Passed));
    EXPECT_FALSE(outcome.has_value());
    EXPECT_TRUE(sheet->isVisible());

    sheet->continueButton()->click();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome);
}

TEST_F(DeviceCheckSheet, CancelReportsNoAndStopsTheBelt)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return treadmill.speedTenthsMph > 0; })) << "commanded 4 km/h";
    sheet->cancelButton()->click();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(waitUntil([&] { return treadmill.beltStops > 0 && treadmill.speedTenthsMph == 0; }));
}

TEST_F(DeviceCheckSheet, MissingSensorsWaitForTheClinician)
{
    settings.edit([](FixedDeviceSettings::Values& v) {
        v.bpDevicePort.clear();
        v.spo2DeviceName.clear();
    });
    open();
    EXPECT_EQ(check().state(DeviceCheck::BPRow), DeviceCheck::NotSetUp);
    EXPECT_EQ(check().state(DeviceCheck::SpO2Row), DeviceCheck::NotSetUp);
    sheet->setConnecterECG(&amplifier);
    ASSERT_TRUE(rowBecomes(DeviceCheck::ExerciseRow, DeviceCheck::Passed));
    EXPECT_FALSE(outcome.has_value());
    sheet->continueButton()->click();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome);
}

TEST_F(DeviceCheckSheet, NoExerciseDeviceChecksAnErgometer)
{
    settings.edit([](FixedDeviceSettings::Values& v) { v.deviceName.clear(); });
    open();
    EXPECT_EQ(sheet->cell(DeviceCheck::ExerciseRow)->deviceName(), QStringLiteral("Ergometer"));
    const auto schedule = devices->schedule();
    ASSERT_FALSE(schedule.empty());
    EXPECT_FLOAT_EQ(schedule.back().targetPower, DeviceCheck::kCheckPowerW);
    sheet->cancelButton()->click();
}

TEST_F(DeviceCheckSheet, ConnectionAfterClosingChangesNothingAndReopeningChecksAgain)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return monitor.starts() >= 1; }));
    sheet->cancelButton()->click();
    outcome.reset();
    sheet->setConnecterECG(&amplifier);
    EXPECT_EQ(check().state(DeviceCheck::ECGRow), DeviceCheck::Checking);
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(check().connecterECG(), &amplifier);

    sheet->show();
    EXPECT_EQ(check().state(DeviceCheck::ECGRow), DeviceCheck::Checking) << "handed over again after appearing";
    EXPECT_TRUE(waitUntil([&] { return monitor.starts() >= 2; })) << "a new measurement";
    sheet->cancelButton()->click();
}

} // namespace

} // namespace corvana
