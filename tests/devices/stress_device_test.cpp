#include "devices/ZKStressDevice.h"
#include "devices/drivers/LodeTreadmill.h"
#include "devices/drivers/ZKBicycle.h"
#include "tests/devices/DriverOnPty.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>

namespace corvana {

namespace {

using namespace corvana::test;

ZKStressDevice::Exercise bicycleModel()
{
    return {.Treadmill_or_Ergometer = 0, .name = "ZKBicycle", .baud = 38400, .databits = 8, .stopbits = 1,
            .parity = 0, .getWithBP_SpO2 = 0, .setWithBP_SpO2 = 0, .canStopBP = true, .autoSend = true,
            .actualLoad = true};
}

TEST(ZKStressDevice, ConstructorFormsSetOnlyTheirFields)
{
    const ZKStressDevice plain;
    EXPECT_EQ(plain.baud(), 0);
    EXPECT_FALSE(plain.name().has_value());
    EXPECT_TRUE(plain.autoSend());
    EXPECT_FALSE(plain.databits().has_value());
    EXPECT_EQ(plain.requestGrade(), -1.0f);
    EXPECT_EQ(plain.requestSpeed(), -1.0f);
    EXPECT_FALSE(plain.isState());

    const ZKStressDevice bp(ZKStressDevice::BP{.baud = 9600, .databits = 8, .stopbits = 1, .parity = 0,
                                                .autoSend = true, .canStopBP = true});
    EXPECT_FALSE(bp.name().has_value());
    EXPECT_EQ(bp.Treadmill_or_Ergometer(), 0);
    EXPECT_EQ(bp.baud(), 9600);
    EXPECT_EQ(bp.canStopBP(), true);

    const ZKStressDevice spo2(ZKStressDevice::SpO2{.name = "MEDXINGPort", .baud = 9600});
    EXPECT_EQ(spo2.name(), QString("MEDXINGPort"));
    EXPECT_EQ(spo2.Treadmill_or_Ergometer(), 0);
    EXPECT_EQ(spo2.getWithBP_SpO2(), 0);
    EXPECT_EQ(spo2.setWithBP_SpO2(), 0);
    EXPECT_FALSE(spo2.canStopBP().has_value());
    EXPECT_FALSE(spo2.actualLoad().has_value());
    EXPECT_TRUE(spo2.autoSend());
    EXPECT_EQ(spo2.stopbits(), 1);

    const ZKStressDevice treadmill(ZKStressDevice::Exercise{.Treadmill_or_Ergometer = 1, .name = "LodeTreadmill",
                                                            .baud = 38400, .getWithBP_SpO2 = 3});
    EXPECT_EQ(treadmill.Treadmill_or_Ergometer(), 1);
    EXPECT_EQ(treadmill.getWithBP_SpO2(), 3);
}

TEST(ZKStressDevice, DeviceKindsByExactText)
{
    EXPECT_EQ(stressDeviceTypeFromString("Treadmill"), StressDeviceType::Treadmill);
    EXPECT_EQ(stressDeviceTypeFromString("Ergometer"), StressDeviceType::Ergometer);
    EXPECT_FALSE(stressDeviceTypeFromString("treadmill").has_value());
    EXPECT_EQ(toString(StressDeviceType::Ergometer), "Ergometer");
}

TEST(ZKStressDevice, PortAssignmentSetsThePath)
{
    qtApp();
    PtyDevice device;
    auto driver = std::make_shared<ZKStressDevice>();
    driver->setSerialPort(corvana::SerialPort::create(device.path()));
    EXPECT_EQ(driver->protPath(), device.path());
    driver->setSerialPort(nullptr);
    EXPECT_FALSE(driver->protPath().has_value());
    EXPECT_EQ(driver->serialPort(), nullptr);
}

TEST(ZKStressDevice, BicycleOpensButSendsHearsAndReportsNothing)
{
    DriverOnPty<ZKBicycle> rig(std::make_shared<ZKBicycle>(bicycleModel()));
    rig.open(false);
    EXPECT_EQ(rig.port->baudRate(), 38400);
    rig.driver->startDeivce();
    rig.driver->setLoad(100.0f, 0.0f);
    rig.driver->requestLoad();
    rig.driver->stopStressDevice();
    rig.driver->startBP();
    rig.driver->breakBP();
    rig.driver->requestBP();
    rig.driver->clearBP();
    rig.driver->requestSpO2();
    rig.driver->deviceState();
    rig.expectNothingSent();
    rig.replyAndWaitRead(bytes("02 08 80 02 00 32 E9 F6"));
    EXPECT_TRUE(rig.delegate->reports().isEmpty()) << rig.delegate->reports().join("; ").toStdString();
}

// A callback object that overrides nothing but the removal notice: every other report a driver
// makes goes to the defaults, which do nothing, and the driver carries on to the one it hears.
TEST(ZKStressDevice, CallbackObjectWithoutMethodsIsFine)
{
    struct HearsOnlyRemoval : ZKStressPortDelegate
    {
        std::atomic<int> removals = 0;
        void portWasRemovedFromSystem() override { ++removals; }
    };
    DriverOnPty<LodeTreadmill> rig(std::make_shared<LodeTreadmill>(ZKStressDevice::Exercise{
        .Treadmill_or_Ergometer = 1, .name = "LodeTreadmill", .baud = 38400, .getWithBP_SpO2 = 3}));
    rig.open();
    auto plain = std::make_shared<HearsOnlyRemoval>();
    rig.driver->setZk_delegate(plain);

    const float inf = std::numeric_limits<float>::infinity();
    rig.driver->setLoad(inf, inf); // two refusals, reported to the defaults
    rig.driver->deviceState();
    rig.expectSent(bytes("02 02 00 A0 A0 03"));
    // A refusal, then the load as two answers: error and load reports, all to the defaults.
    rig.replyAndWaitRead(bytes("02 02 04 00 A2 B8 02 08 80 02 00 32 E9 F6 02 0A 80 02 00 1E 91 EB"));
    EXPECT_EQ(rig.driver->requestSpeed(), 50.0f) << "the answers were read";
    EXPECT_EQ(rig.driver->requestGrade(), 30.0f);
    rig.device.hangUp();
    ASSERT_TRUE(waitUntil([&] { return plain->removals == 1; }));
    EXPECT_EQ(rig.driver->zk_delegate(), plain);
    EXPECT_TRUE(rig.delegate->reports().isEmpty()) << "reports went to the object the driver had before";
}

} // namespace

} // namespace corvana
