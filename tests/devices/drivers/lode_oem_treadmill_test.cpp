#include "devices/drivers/LodeOEMTreadmill.h"
#include "tests/devices/DriverOnPty.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace corvana {

namespace {

using namespace corvana::test;

std::shared_ptr<LodeOEMTreadmill> lodeOem()
{
    return std::make_shared<LodeOEMTreadmill>(ZKStressDevice::Exercise{
        .Treadmill_or_Ergometer = 1, .name = "LodeOEMTreadmill", .baud = 19200, .canStopBP = true, .actualLoad = true});
}

// A load answer as the treadmill sends it: header, code 0A, speed and grade, zero padding, checksum 00 00.
QByteArray loadAnswer(uint16_t speed, uint16_t grade)
{
    QByteArray a = bytes("AC 01 0A 00 00 00 00 00");
    a += char(speed >> 8);
    a += char(speed & 0xFF);
    a += char(grade >> 8);
    a += char(grade & 0xFF);
    return a + bytes("01 00 00");
}

class LodeOEMTest : public ::testing::Test
{
protected:
    void SetUp() override { rig.open(); }
    QStringList reports() const { return rig.delegate->reports(); }
    DriverOnPty<LodeOEMTreadmill> rig{lodeOem()};
};

struct FrameCase
{
    const char* name;
    std::function<void(LodeOEMTreadmill&)> operation;
    const char* frame;
    int errors;
};

class LodeOEMFrames : public LodeOEMTest, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P(LodeOEMFrames, WritesExactly)
{
    GetParam().operation(*rig.driver);
    if (*GetParam().frame)
        rig.expectSent(bytes(GetParam().frame));
    else // a status request sent next must be the first frame to arrive
        rig.expectNothingSentBefore([&] { rig.driver->deviceState(); }, bytes("AC 01 0A 00 00 00 00"));
    // Refused set-points are reported before setLoad returns.
    EXPECT_EQ(reports().size(), GetParam().errors);
    for (const QString& r : reports())
        EXPECT_TRUE(r.startsWith("error SETPOINT ")) << r.toStdString();
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Commands, LodeOEMFrames,
    ::testing::Values(
        FrameCase{"start", [](LodeOEMTreadmill& d) { d.startDeivce(); }, "AC 01 0B 00 00 00 00", 0},
        FrameCase{"stop", [](LodeOEMTreadmill& d) { d.stopStressDevice(); }, "AC 01 0C 00 00 00 00", 0},
        FrameCase{"state", [](LodeOEMTreadmill& d) { d.deviceState(); }, "AC 01 0A 00 00 00 00", 0},
        FrameCase{"load", [](LodeOEMTreadmill& d) { d.requestLoad(); }, "AC 01 0A 00 00 00 00", 0},
        FrameCase{"set5kmh12_5pct", [](LodeOEMTreadmill& d) { d.setLoad(5.0f, 12.5f); },
                  "AC 01 09 00 0D 01 00 00 00 32 00 0C 00 00 00 00 00 00 00 00", 0},
        FrameCase{"set1kmh3pct", [](LodeOEMTreadmill& d) { d.setLoad(1.0f, 3.0f); },
                  "AC 01 09 00 0D 01 00 00 00 0A 00 03 00 00 00 00 00 00 00 00", 0},
        // 26 km/h used to write three digits into one byte field and shift the frame.
        FrameCase{"speedOverField", [](LodeOEMTreadmill& d) { d.setLoad(26.0f, 3.0f); },
                  "AC 01 09 00 0D 01 00 00 00 FF 00 03 00 00 00 00 00 00 00 00", 1},
        FrameCase{"negativeGrade", [](LodeOEMTreadmill& d) { d.setLoad(5.0f, -5.0f); },
                  "AC 01 09 00 0D 01 00 00 00 32 00 00 00 00 00 00 00 00 00 00", 1},
        FrameCase{"nanSpeedHoldsTheFrame", [](LodeOEMTreadmill& d) { d.setLoad(kNaN, 5.0f); }, "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LodeOEMTest, StateAnswerReportsReadinessThenLoadAnswersReportTheLoad)
{
    rig.driver->deviceState();
    rig.replyAndWaitRead(loadAnswer(0, 0));
    EXPECT_EQ(reports(), QStringList({"ready 1"}));
    EXPECT_FALSE(rig.driver->isState());
    rig.replyAndWaitRead(loadAnswer(0x0032, 0x000C));
    EXPECT_EQ(reports(), QStringList({"ready 1", "load 50 12"}));
}

TEST_F(LodeOEMTest, EachLoadAnswerIsReadAfresh)
{
    ASSERT_TRUE(rig.replyAndWait(loadAnswer(0x0032, 0x000C), 1));
    // A second answer used to be read from the first answer's bytes again.
    ASSERT_TRUE(rig.replyAndWait(loadAnswer(0x0050, 0x0005), 2));
    EXPECT_EQ(reports(), QStringList({"load 50 12", "load 80 5"}));
    EXPECT_TRUE(rig.driver->result().isEmpty());
}

// Zero values end in 00 00 like the checksum does; an answer taken as over there left its
// tail in front of the next answer, which was then lost.
TEST_F(LodeOEMTest, ZeroValuesDoNotEndAnAnswerEarly)
{
    rig.driver->deviceState();
    ASSERT_TRUE(rig.replyAndWait(loadAnswer(0, 0), 1));
    ASSERT_TRUE(rig.replyAndWait(loadAnswer(0x0032, 0), 2));
    ASSERT_TRUE(rig.replyAndWait(loadAnswer(0x0050, 0x0005), 3));
    EXPECT_EQ(reports(), QStringList({"ready 1", "load 50 0", "load 80 5"}));
    EXPECT_TRUE(rig.driver->result().isEmpty()) << hex(rig.driver->result());
}

TEST_F(LodeOEMTest, SendFailureIsReported)
{
    ASSERT_TRUE(rig.replyAndWait(bytes("AC 01 EF 00 00 00"), 1));
    EXPECT_EQ(reports(), QStringList({"error  send failure"}));
}

TEST_F(LodeOEMTest, ShortLoadAnswerIsNotReadPastItsEnd)
{
    rig.replyAndWaitRead(bytes("AC 01 0A 00 00 00"));
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(rig.driver->result().size(), 6) << "waits for the values";
}

TEST_F(LodeOEMTest, ReceiveBufferStaysBounded)
{
    rig.replyAndWaitRead(QByteArray(300, char(0x55)));
    EXPECT_LE(rig.driver->result().size(), LodeOEMTreadmill::kMaxAnswerBytes);
    EXPECT_TRUE(reports().isEmpty());
}

TEST(LodeOEMChecksum, FieldsOfTwoDigitsAreLeftOut)
{
    EXPECT_EQ(LodeOEMTreadmill::checksumForOEMHexString("AC 01 0B 00 00"), QStringList({"00", "00"}));
    EXPECT_EQ(LodeOEMTreadmill::checksumForOEMHexString("002 001 0"), QStringList({"a0", "50"}));
}

} // namespace

} // namespace corvana
