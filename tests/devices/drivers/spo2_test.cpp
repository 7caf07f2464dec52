#include "devices/drivers/MEDXINGPort.h"
#include "devices/drivers/SpO2Device.h"
#include "tests/devices/DriverOnPty.h"

#include <gtest/gtest.h>

namespace corvana {

namespace {

using namespace corvana::test;

// A MEDXING frame: 25 95 at bytes 4-5 and the SpO2 at byte 8.
QByteArray frame(uint8_t spo2, int length = 10)
{
    QByteArray f = bytes("AA 55 0F 08 25 95 00 00");
    f += char(spo2);
    while (f.size() < length)
        f += char(0);
    return f.left(length);
}

class MEDXINGTest : public ::testing::Test
{
protected:
    void SetUp() override { rig.open(); }
    // Each chunk is read on its own before the next is sent.
    void send(const QByteArray& chunk) { rig.replyAndWaitRead(chunk); }
    QStringList reports() const { return rig.delegate->reports(); }
    DriverOnPty<MEDXINGPort> rig{std::make_shared<MEDXINGPort>(
        ZKStressDevice::SpO2{.name = "MEDXINGPort", .baud = 9600, .databits = 8, .stopbits = 1, .parity = 0})};
};

TEST_F(MEDXINGTest, ReportsOnlyChangedValues)
{
    send(frame(0x61));
    send(frame(0x61));
    send(frame(0x60));
    send(frame(0x7F));
    EXPECT_EQ(reports(), QStringList({"spo2 97 1", "spo2 96 1", "spo2 -1 1"}));
}

TEST_F(MEDXINGTest, FrameWithoutTheValueByteReportsNoReadingOnce)
{
    send(frame(0x61, 8));
    send(frame(0x61, 8));
    EXPECT_EQ(reports(), QStringList({"spo2 -1 1"}));
}

TEST_F(MEDXINGTest, FramesWithoutACallbackObjectStillCountAsHeard)
{
    rig.driver->setZk_delegate(nullptr);
    send(frame(0x61));
    EXPECT_EQ(rig.driver->befoSpO2Value(), "61");
    rig.driver->setZk_delegate(rig.delegate);
    send(frame(0x61));
    send(frame(0x60));
    EXPECT_EQ(reports(), QStringList({"spo2 96 1"}));
}

TEST_F(MEDXINGTest, FramesNotAtTheChunkStartAreIgnored)
{
    send(bytes("00") + frame(0x61));
    send(frame(0x61).left(5));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(MEDXINGTest, RequestsWriteNothing)
{
    rig.driver->requestSpO2();
    rig.expectNothingSent();
}

TEST(MEDXINGText, SubTextAndHexNumbers)
{
    EXPECT_EQ(MEDXINGPort::subTextFrom("abcdef", 2, 3), "cd");
    EXPECT_EQ(MEDXINGPort::subTextFrom("abcdef", 4, 9), "ef");
    EXPECT_EQ(MEDXINGPort::subTextFrom("abcdef", 6, 7), MEDXINGPort::kOutOfRange);
    EXPECT_EQ(MEDXINGPort::subTextFrom("abcdef", -2, 1), "ab");
    EXPECT_EQ(MEDXINGPort::subTextFrom("abcdef", 4), "ef");
    EXPECT_EQ(MEDXINGPort::subTextFrom("abcdef", 6), "");
    EXPECT_EQ(MEDXINGPort::integerFromHexText("61"), 97);
    EXPECT_EQ(MEDXINGPort::integerFromHexText("ff"), 255);
    EXPECT_EQ(MEDXINGPort::integerFromHexText(""), 0);
}

TEST(SpO2Device, HearsNothingFromItsPort)
{
    DriverOnPty<SpO2Device> rig(std::make_shared<SpO2Device>(ZKStressDevice::SpO2{.name = "generic", .baud = 9600}));
    rig.open(false);
    rig.replyAndWaitRead(frame(0x61));
    EXPECT_TRUE(rig.delegate->reports().isEmpty());
}

} // namespace

} // namespace corvana
