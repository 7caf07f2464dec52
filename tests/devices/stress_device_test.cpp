#include "devices/ZKStressDevice.h"
#include "devices/drivers/ZKBicycle.h"
#include "tests/devices/DriverOnPty.h"

#include <gtest/gtest.h>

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
    rig.device.reply(bytes("02 08 80 02 00 32 E9 F6"));
    rig.settle();
    EXPECT_TRUE(rig.device.received().isEmpty());
    EXPECT_TRUE(rig.delegate->reports().isEmpty()) << rig.delegate->reports().join("; ").toStdString();
}

TEST(ZKStressDevice, CallbackObjectWithoutMethodsIsFine)
{
    auto driver = std::make_shared<ZKBicycle>(bicycleModel());
    driver->setZk_delegate(std::make_shared<ZKStressPortDelegate>());
    driver->startBP();
    driver->requestSpO2();
    driver->deviceState();
    SUCCEED();
}

} // namespace
