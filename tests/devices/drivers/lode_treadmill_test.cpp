#include "devices/drivers/LodeTreadmill.h"
#include "tests/devices/DriverOnPty.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace corvana {

namespace {

using namespace corvana::test;

// CRC-16/ARC appended low byte first, computed here bit by bit to check the driver's own.
QByteArray withCrc(const char* spacedHex)
{
    QByteArray frame = bytes(spacedHex);
    uint16_t crc = 0;
    for (char c : frame) {
        crc ^= uint8_t(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return frame + char(crc & 0xFF) + char(crc >> 8);
}

std::shared_ptr<LodeTreadmill> lodeTreadmill()
{
    return std::make_shared<LodeTreadmill>(ZKStressDevice::Exercise{
        .Treadmill_or_Ergometer = 1, .name = "LodeTreadmill", .baud = 38400, .databits = 8, .stopbits = 1,
        .parity = 0, .getWithBP_SpO2 = 3, .setWithBP_SpO2 = 3, .canStopBP = true, .autoSend = true,
        .actualLoad = true});
}

class LodeTreadmillTest : public ::testing::Test
{
protected:
    void SetUp() override { rig.open(); }

    QStringList reports() const { return rig.delegate->reports(); }

    // Asks for the load and answers with speed and grade (raw device values).
    void answerLoad(const char* speedReply, const char* gradeReply)
    {
        rig.driver->requestLoad();
        rig.expectSent(bytes("02 08 00 A6 00 03 02 0A 00 A7 60 03"));
        rig.device.reply(withCrc(speedReply));
        rig.device.reply(withCrc(gradeReply));
    }

    // Asks for the load again and answers 60 km/h and 20 %, then waits for that report: every
    // byte the device sent before has then been read. Returns the reports that came before it.
    QStringList reportsBeforeALaterLoad()
    {
        answerLoad("02 08 80 02 00 3C", "02 0A 80 02 00 14");
        EXPECT_TRUE(waitUntil([&] { return reports().contains("load 60 20"); })) << reports().join("; ").toStdString();
        QStringList before = reports();
        EXPECT_EQ(before.takeLast(), "load 60 20") << "reports after the later one";
        return before;
    }

    DriverOnPty<LodeTreadmill> rig{lodeTreadmill()};
};

struct FrameCase
{
    const char* name;
    std::function<void(LodeTreadmill&)> operation;
    const char* frames;
};

class LodeTreadmillFrames : public LodeTreadmillTest, public ::testing::WithParamInterface<FrameCase>
{
};

// A status request, sent after a step that must send nothing: its frame has to come first.
constexpr const char* kStatusFrame = "02 02 00 A0 A0 03";

void expectSentOrNothing(DriverOnPty<LodeTreadmill>& rig, const char* frames)
{
    if (*frames)
        rig.expectSent(bytes(frames));
    else
        rig.expectNothingSentBefore([&] { rig.driver->deviceState(); }, bytes(kStatusFrame));
}

TEST_P(LodeTreadmillFrames, WritesExactly)
{
    GetParam().operation(*rig.driver);
    expectSentOrNothing(rig, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LodeTreadmillFrames,
    ::testing::Values(
        FrameCase{"start", [](LodeTreadmill& d) { d.startDeivce(); }, "02 01 00 A0 50 03"},
        FrameCase{"status", [](LodeTreadmill& d) { d.deviceState(); }, "02 02 00 A0 A0 03"},
        FrameCase{"stop", [](LodeTreadmill& d) { d.stopStressDevice(); }, "02 03 00 A1 30 03"},
        FrameCase{"load", [](LodeTreadmill& d) { d.requestLoad(); }, "02 08 00 A6 00 03 02 0A 00 A7 60 03"},
        FrameCase{"set5kmh2_5pct", [](LodeTreadmill& d) { d.setLoad(5.0f, 2.5f); },
                  "02 05 02 00 32 59 19 03 02 07 02 00 19 18 BE 03"},
        FrameCase{"set30kmh", [](LodeTreadmill& d) { d.setLoad(30.0f, 0.0f); },
                  "02 05 02 01 2C D8 81 03 02 07 02 00 00 D9 74 03"},
        FrameCase{"truncatesTenths", [](LodeTreadmill& d) { d.setLoad(0.05f, 0.0f); },
                  "02 05 02 00 00 D8 CC 03 02 07 02 00 00 D9 74 03"},
        FrameCase{"startBP", [](LodeTreadmill& d) { d.startBP(); }, "02 41 00 91 90 03"},
        FrameCase{"breakBP", [](LodeTreadmill& d) { d.breakBP(); }, "02 43 00 90 F0 03"},
        FrameCase{"requestBP", [](LodeTreadmill& d) { d.requestBP(); }, "02 44 00 92 C0 03"},
        FrameCase{"spo2", [](LodeTreadmill& d) { d.requestSpO2(); }, "02 0E 00 A5 A0 03"},
        FrameCase{"clearBPNotSupported", [](LodeTreadmill& d) { d.clearBP(); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LodeTreadmillTest, CommandCodesBothWays)
{
    EXPECT_EQ(LodeTreadmill::code(LodeTreadmill::Command::REAL_ELEVATION), "0A");
    EXPECT_EQ(LodeTreadmill::commandFromCode("44"), LodeTreadmill::Command::BPM);
    EXPECT_FALSE(LodeTreadmill::commandFromCode("0a").has_value());
    EXPECT_EQ(LodeTreadmill::checksumForHexString("02 01 00"), QStringList({"a0", "50"}));
    EXPECT_EQ(LodeTreadmill::checksumForHexString("02 01 000 00"), QStringList({"a0", "50"}));
}

TEST_F(LodeTreadmillTest, SpeedAloneReportsNothingThenGradeReportsThePair)
{
    rig.driver->requestLoad();
    rig.expectSent(bytes("02 08 00 A6 00 03 02 0A 00 A7 60 03"));
    rig.device.reply(bytes("02 08 80 02 00 32 E9 F6"));
    ASSERT_TRUE(waitUntil([&] { return rig.driver->requestSpeed() == 50.0f; }));
    EXPECT_TRUE(reports().isEmpty());
    ASSERT_TRUE(rig.replyAndWait(withCrc("02 0A 80 02 00 1E"), 1));
    EXPECT_EQ(reports(), QStringList({"load 50 30"}));
    EXPECT_TRUE(rig.driver->result().isEmpty());
}

TEST_F(LodeTreadmillTest, ReplyArrivingByteByByteIsReadOnce)
{
    rig.driver->requestLoad();
    rig.expectSent(bytes("02 08 00 A6 00 03 02 0A 00 A7 60 03"));
    const QByteArray replies = withCrc("02 08 80 02 00 32") + withCrc("02 0A 80 02 00 1E");
    for (char c : replies)
        rig.replyAndWaitRead(QByteArray(1, c)); // each byte read on its own
    EXPECT_EQ(reportsBeforeALaterLoad(), QStringList({"load 50 30"}));
}

TEST_F(LodeTreadmillTest, FewerThanSixBytesNeverReport)
{
    rig.device.reply(bytes("02 08 80 02 00"));
    // Bytes are read and handled on this thread, so once they are in the buffer any report is in.
    ASSERT_TRUE(waitUntil([&] { return rig.driver->result().size() == 5; }));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(LodeTreadmillTest, ReplyWithWrongCrcIsNeitherReportedNorDropped)
{
    answerLoad("02 08 80 02 00 32", "02 0A 80 02 00 1E");
    ASSERT_TRUE(waitUntil([&] { return reports().size() == 1; }));
    rig.device.reply(bytes("02 08 80 02 00 33 E9 F6"));
    ASSERT_TRUE(waitUntil([&] { return rig.driver->result().size() == 8; }));
    EXPECT_EQ(reports().size(), 1);
}

struct StatusCase
{
    const char* name;
    std::function<void(LodeTreadmill&)> command;
    const char* reply; // without CRC
    const char* report;
};

class LodeTreadmillStatus : public LodeTreadmillTest, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(LodeTreadmillStatus, RefusalIsReportedWithItsText)
{
    GetParam().command(*rig.driver);
    ASSERT_TRUE(rig.replyAndWait(withCrc(GetParam().reply), 1));
    EXPECT_EQ(reports(), QStringList({GetParam().report}));
    EXPECT_TRUE(rig.driver->result().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LodeTreadmillStatus,
    ::testing::Values(
        StatusCase{"notTerminal", [](LodeTreadmill& d) { d.setLoad(5, 1); }, "02 07 40 00",
                   "error 40 treadmill not in terminal mode"},
        StatusCase{"statusHasNoText", [](LodeTreadmill& d) { d.deviceState(); }, "02 02 04 00", "error 04 "},
        StatusCase{"emergencyStop", [](LodeTreadmill& d) { d.startDeivce(); }, "02 01 02 00",
                   "error 02 treadmill could not be started, emergency stop active"},
        // The speed refusal arrives after the grade was sent: named by the answer's command byte.
        StatusCase{"speedOutOfRange", [](LodeTreadmill& d) { d.setLoad(5, 1); }, "02 05 04 00",
                   "error 04 treadmill could not set speed target, out of range"},
        StatusCase{"bpNotAvailable", [](LodeTreadmill& d) { d.startBP(); }, "02 41 02 00",
                   "error 02 blood pressure measurement could not be started, option not available"},
        StatusCase{"unknownCommandFallsBack", [](LodeTreadmill& d) { d.stopStressDevice(); }, "02 7F 01 00",
                   "error 01 there is an error"}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers that used to stall every later reply.
struct NoiseCase
{
    const char* name;
    QByteArray before;
};

class LodeTreadmillNoise : public LodeTreadmillTest, public ::testing::WithParamInterface<NoiseCase>
{
};

TEST_P(LodeTreadmillNoise, LaterAnswersAreStillRead)
{
    rig.device.reply(GetParam().before);
    answerLoad("02 08 80 02 00 32", "02 0A 80 02 00 1E");
    ASSERT_TRUE(waitUntil([&] { return reports().contains("load 50 30"); }));
    EXPECT_TRUE(rig.driver->result().isEmpty()) << hex(rig.driver->result());
}

INSTANTIATE_TEST_SUITE_P(
    Resync, LodeTreadmillNoise,
    ::testing::Values(NoiseCase{"endByte", bytes("03")},
                      NoiseCase{"strayStartByte", bytes("02")},
                      NoiseCase{"noise", bytes("FF 00 13 37")},
                      NoiseCase{"bloodPressureAnswer", withCrc("02 44 80 09 00 78 00 50 00 48 01 00 00")},
                      NoiseCase{"answerThenEndByte", withCrc("02 01 80 00") + bytes("03")},
                      NoiseCase{"brokenAnswer", bytes("02 08 80 02 00 32 00 00")},
                      // Start bytes all through a long burst once held up the main thread for minutes.
                      NoiseCase{"longBurstOfStartBytes", QByteArray(4096, char(0x02))},
                      NoiseCase{"longBurstOfMixedNoise", QByteArray("\x02\x55\x02\x08\x80").repeated(800)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LodeTreadmillTest, ReceiveBufferStaysBounded)
{
    QByteArray garbage;
    for (int i = 0; i < 500; ++i)
        garbage += char(i % 2 ? 0x02 : 0x55);
    const QByteArray end = bytes("AB CD"); // seen in the buffer only once the whole burst is in
    rig.device.reply(garbage + end);
    ASSERT_TRUE(waitUntil([&] { return rig.driver->result().endsWith(end); })) << hex(rig.driver->result());
    EXPECT_LE(rig.driver->result().size(), LodeTreadmill::kMaxReplyBytes);
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(LodeTreadmillTest, ShortLoadAnswerIsNotReadPastItsEnd)
{
    answerLoad("02 08 80 02 00 32", "02 0A 80 02 00 1E");
    ASSERT_TRUE(waitUntil([&] { return reports().size() == 1; }));
    rig.driver->requestLoad();
    rig.expectSent(bytes("02 08 00 A6 00 03 02 0A 00 A7 60 03"));
    rig.device.reply(withCrc("02 0A 80 00")); // accepted, but carries no value
    // A grade answer after it is reported with the speed of before: nothing came in between.
    rig.device.reply(withCrc("02 0A 80 02 00 14"));
    ASSERT_TRUE(waitUntil([&] { return reports().size() >= 2; }));
    EXPECT_EQ(reports(), QStringList({"load 50 30", "load 50 20"}));
}

struct SetPointCase
{
    const char* name;
    float speed;
    float grade;
    const char* frames;
    int errors;
};

class LodeTreadmillSetPoints : public LodeTreadmillTest, public ::testing::WithParamInterface<SetPointCase>
{
};

TEST_P(LodeTreadmillSetPoints, OutOfFieldValuesAreClampedOrRefusedAndReported)
{
    rig.driver->setLoad(GetParam().speed, GetParam().grade);
    expectSentOrNothing(rig, GetParam().frames);
    // Refusals are reported before setLoad returns, and the device has answered nothing.
    EXPECT_EQ(reports().size(), GetParam().errors);
    for (const QString& r : reports())
        EXPECT_TRUE(r.startsWith("error SETPOINT ")) << r.toStdString();
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Limits, LodeTreadmillSetPoints,
    ::testing::Values(
        SetPointCase{"negativeGrade", 5.0f, -3.0f, "02 05 02 00 32 59 19 03 02 07 02 00 00 D9 74 03", 1},
        SetPointCase{"speedOverField", 7000.0f, 0.0f, "02 05 02 FF FF D9 7C 03 02 07 02 00 00 D9 74 03", 1},
        SetPointCase{"nanSpeed", kNaN, 0.0f, "02 07 02 00 00 D9 74 03", 1},
        SetPointCase{"infiniteBoth", kInf, -kInf, "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LodeTreadmillTest, RemovedPortIsReported)
{
    rig.device.hangUp();
    ASSERT_TRUE(waitUntil([&] { return reports().contains("removed"); }));
    EXPECT_EQ(rig.driver->protPath(), rig.device.path()) << "the driver keeps its port";
}

TEST(LodeTreadmillWithoutPort, DropsCommandsSilently)
{
    auto driver = lodeTreadmill();
    auto delegate = std::make_shared<RecordingDelegate>();
    driver->setZk_delegate(delegate);
    driver->startDeivce();
    driver->setLoad(5, 2);
    EXPECT_EQ(driver->currentCommand(), LodeTreadmill::Command::SET_ELEVATION);
    EXPECT_TRUE(delegate->reports().isEmpty());
}

} // namespace

} // namespace corvana
