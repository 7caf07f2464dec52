#include "devices/drivers/BPDevice.h"
#include "tests/devices/DriverOnPty.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvana {

namespace {

using namespace corvana::test;

// The monitor echoes each six-byte command, which is how the port knows it was heard.
void echoCommands(PtyDevice& device, QByteArray& inbox)
{
    while (inbox.size() >= 6) {
        device.reply(inbox.left(6));
        inbox.remove(0, 6);
    }
}

const QByteArray kInitReply = "INITR\n\r00000\n\r00000\n\r00000\n\r";

QByteArray bpReply(const char* sys, const char* dia, const char* separator = "\n\r")
{
    return QByteArray("0123A") + separator + sys + separator + dia + separator + "00000" + separator;
}

class BPDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.device.setResponder(echoCommands);
        rig.open();
    }

    // Runs a command and waits for its echo, as the monitor answers only after echoing.
    void command(const std::function<void(BPDevice&)>& operation, const char* echo)
    {
        operation(*rig.driver);
        ASSERT_TRUE(waitUntil([&] { return rig.driver->taskJoint().endsWith(echo); }));
        rig.device.clearReceived();
    }

    // Sends the initialising start and its answer, so the next start measures.
    void initialise()
    {
        command([](BPDevice& d) { d.startBP(); }, "INIT\n\r");
        ASSERT_TRUE(rig.replyAndWait(kInitReply, 1));
        rig.delegate->clear();
    }

    QStringList reports() const { return rig.delegate->reports(); }

    DriverOnPty<BPDevice> rig{std::make_shared<BPDevice>(
        ZKStressDevice::BP{.baud = 9600, .databits = 8, .stopbits = 1, .parity = 0, .autoSend = true, .canStopBP = true})};
};

TEST_F(BPDeviceTest, FirstStartInitialisesLaterStartsMeasure)
{
    EXPECT_TRUE(rig.driver->isINIT());
    rig.driver->startBP();
    rig.driver->startBP();
    rig.expectSent(bytes("49 4E 49 54 0A 0D 53 54 52 54 0A 0D"));
    EXPECT_FALSE(rig.driver->isINIT());
    EXPECT_EQ(rig.driver->type(), BPDevice::Tango_Type::START);
}

TEST_F(BPDeviceTest, OtherCommands)
{
    rig.driver->breakBP();
    rig.driver->requestBP();
    rig.driver->clearBP();
    rig.expectSent(bytes("53 54 4F 50 0A 0D 44 41 54 41 0A 0D 43 4C 52 52 0A 0D"));
    rig.driver->requestSpO2();
    rig.expectSent(bytes("53 50 4F 32 0A 0D"));
}

TEST_F(BPDeviceTest, InitReplyInTwoBlocksReportsZeroWithStatus3)
{
    command([](BPDevice& d) { d.startBP(); }, "INIT\n\r");
    rig.replyAndWaitRead(kInitReply.left(10));
    EXPECT_TRUE(reports().isEmpty());
    ASSERT_TRUE(rig.replyAndWait(kInitReply.mid(10), 1));
    EXPECT_EQ(reports(), QStringList({"bp 0 0 3"}));
    EXPECT_TRUE(rig.driver->taskJoint().isEmpty());
}

struct BpCase
{
    const char* name;
    QByteArray reply;
    bool afterReadLast;
    const char* report;
};

class BPDeviceResults : public BPDeviceTest, public ::testing::WithParamInterface<BpCase>
{
};

TEST_P(BPDeviceResults, ReportsValuesAndStatus)
{
    initialise();
    if (GetParam().afterReadLast)
        command([](BPDevice& d) { d.requestBP(); }, "DATA\n\r");
    else
        command([](BPDevice& d) { d.startBP(); }, "STRT\n\r");
    ASSERT_TRUE(rig.replyAndWait(GetParam().reply, 1));
    EXPECT_EQ(reports(), QStringList({GetParam().report}));
    EXPECT_TRUE(rig.driver->taskJoint().isEmpty());
    EXPECT_EQ(rig.driver->type(), BPDevice::Tango_Type::normal);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BPDeviceResults,
    ::testing::Values(BpCase{"normal", bpReply("00120", "00080"), false, "bp 120 80 0"},
                      BpCase{"readLast", bpReply("00120", "00080"), true, "bp 120 80 4"},
                      BpCase{"tooHigh", bpReply("00224", "00080"), false, "bp 224 80 1"},
                      BpCase{"equal", bpReply("00100", "00100"), false, "bp 100 100 2"},
                      BpCase{"noDiastolic", bpReply("00150", "00000"), false, "bp 150 0 3"},
                      BpCase{"blankIsNoNumber", bpReply(" 0120", "00080"), false, "bp 0 80 3"},
                      BpCase{"otherLineBreaks", bpReply("00120", "00080", "\r\n"), false, "bp 0 0 3"},
                      BpCase{"trailingZero", bpReply("00120", "00080") + "0", false, "bp 120 80 0"},
                      // Unmatched text before a reply used to block every later result.
                      BpCase{"afterJunk", "E99\n\r" + bpReply("00130", "00085"), false, "bp 130 85 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Line noise: a byte that is no ASCII (nor UTF-8) costs only itself. It used to cost the whole
// block it came in, and with it a reply in the same block.
TEST_F(BPDeviceTest, StrayByteBesideAReplyCostsOnlyItself)
{
    initialise();
    command([](BPDevice& d) { d.startBP(); }, "STRT\n\r");
    ASSERT_TRUE(rig.replyAndWait("\xff" + bpReply("00120", "00080"), 1));
    EXPECT_EQ(reports(), QStringList({"bp 120 80 0"}));

    // Noise holding a stray byte, in the block of the next reply.
    command([](BPDevice& d) { d.startBP(); }, "STRT\n\r");
    ASSERT_TRUE(rig.replyAndWait("E9\xff" "9\n\r" + bpReply("00131", "00086"), 2));
    EXPECT_EQ(reports(), QStringList({"bp 120 80 0", "bp 131 86 0"}));

    // Noise with stray bytes after a reading, then a reply.
    rig.device.reply("z\xfe\xffz");
    ASSERT_TRUE(rig.replyAndWait(bpReply("00140", "00090"), 3));
    EXPECT_EQ(reports(), QStringList({"bp 120 80 0", "bp 131 86 0", "bp 140 90 0"}));
    EXPECT_TRUE(rig.driver->taskJoint().isEmpty());
}

TEST_F(BPDeviceTest, SplitReplyIsReadWhenItsEndArrives)
{
    initialise();
    command([](BPDevice& d) { d.startBP(); }, "STRT\n\r");
    const QByteArray reply = bpReply("00120", "00080");
    rig.replyAndWaitRead(reply.left(9));
    EXPECT_TRUE(reports().isEmpty());
    ASSERT_TRUE(rig.replyAndWait(reply.mid(9), 1));
    EXPECT_EQ(reports(), QStringList({"bp 120 80 0"}));
}

TEST_F(BPDeviceTest, NewCommandForgetsUnmatchedText)
{
    initialise();
    command([](BPDevice& d) { d.startBP(); }, "STRT\n\r");
    rig.device.reply("garbage");
    ASSERT_TRUE(waitUntil([&] { return rig.driver->taskJoint().endsWith("garbage"); }));
    rig.driver->requestBP();
    EXPECT_TRUE(rig.driver->taskJoint().isEmpty());
}

TEST_F(BPDeviceTest, UnmatchedTextIsCapped)
{
    rig.replyAndWaitRead(QByteArray(2000, 'x'));
    EXPECT_LE(rig.driver->taskJoint().size(), BPDevice::kMaxReplyBytes);
}

TEST_F(BPDeviceTest, SpO2Reply)
{
    command([](BPDevice& d) { d.requestSpO2(); }, "SPO2\n\r");
    ASSERT_TRUE(rig.replyAndWait("0097%\n\r", 1));
    EXPECT_EQ(reports(), QStringList({"spo2 97 1"}));
    EXPECT_TRUE(rig.driver->taskJoint().isEmpty());
    EXPECT_EQ(rig.driver->type(), BPDevice::Tango_Type::normal);
}

TEST_F(BPDeviceTest, SpO2ReplyInTwoBlocksIsStillRead)
{
    command([](BPDevice& d) { d.requestSpO2(); }, "SPO2\n\r");
    rig.replyAndWaitRead("009");
    ASSERT_TRUE(rig.replyAndWait("7%\n\r", 1));
    EXPECT_EQ(reports(), QStringList({"spo2 97 1"}));
}

// A monitor that never echoes: each command waits out its time-out before the next goes out,
// and nothing is reported.
TEST(BPDeviceSilentMonitor, CommandsGoOutOneAfterAnotherAfterTimeOuts)
{
    DriverOnPty<BPDevice> rig(std::make_shared<BPDevice>(ZKStressDevice::BP{.baud = 9600, .stopbits = 1}));
    rig.open();
    rig.driver->startBP();
    rig.driver->clearBP();
    ASSERT_TRUE(waitUntil([&] { return rig.device.received() == "INIT\n\rCLRR\n\r"; }));
    // The port writes the next command only after telling of the time-out.
    EXPECT_GE(rig.tap->requestTimeouts(), 1) << "the second command went out before the first timed out";
    // Both time-outs have reached the driver: anything it would report of them is in.
    ASSERT_TRUE(waitUntil([&] { return rig.tap->requestTimeouts() == 2; }));
    EXPECT_TRUE(rig.delegate->reports().isEmpty()) << rig.delegate->reports().join("; ").toStdString();
}

TEST(BPDeviceTypes, TextsBothWays)
{
    EXPECT_EQ(BPDevice::text(BPDevice::Tango_Type::SPO2), "SPO2");
    EXPECT_EQ(BPDevice::tangoTypeFromText("last"), BPDevice::Tango_Type::LAST);
    EXPECT_EQ(BPDevice::tangoTypeFromText(""), BPDevice::Tango_Type::normal);
    EXPECT_FALSE(BPDevice::tangoTypeFromText("Last").has_value());
}

} // namespace

} // namespace corvana
