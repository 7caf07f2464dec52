#include "devices/FileManagerTool.h"
#include "devices/drivers/TrackMaster.h"
#include "tests/devices/DriverOnPty.h"
#include "tests/devices/drivers/TrackMasterSimulator.h"
#include "tests/support/QtApp.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <random>
#include <thread>

namespace corvana {

namespace {

using namespace corvana::test;

std::shared_ptr<TrackMaster> trackMaster()
{
    return std::make_shared<TrackMaster>(ZKStressDevice::Exercise{
        .Treadmill_or_Ergometer = 1, .name = "TrackMaster", .baud = 4800, .canStopBP = true, .actualLoad = true});
}

class TrackMasterTest : public ::testing::Test
{
protected:
    void SetUp() override { rig.open(); }
    QStringList reports() const { return rig.delegate->reports(); }
    TrackMasterSimulator sim; // outlives the simulator thread of rig
    DriverOnPty<TrackMaster> rig{trackMaster()};
};

struct SetCase
{
    const char* name;
    float speed;
    float grade;
    QByteArray sent;
    QStringList errors;
};

class TrackMasterSetPoints : public TrackMasterTest, public ::testing::WithParamInterface<SetCase>
{
};

TEST_P(TrackMasterSetPoints, SendsOrRefuses)
{
    rig.driver->setLoad(GetParam().speed, GetParam().grade);
    rig.expectSent(GetParam().sent);
    // Refusals are reported before setLoad returns.
    ASSERT_EQ(reports().size(), GetParam().errors.size()) << reports().join("; ").toStdString();
    for (qsizetype i = 0; i < reports().size(); ++i)
        EXPECT_TRUE(reports()[i].startsWith(GetParam().errors[i])) << reports()[i].toStdString();
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Limits, TrackMasterSetPoints,
    ::testing::Values(
        SetCase{"speed5grade2_5", 5.0f, 2.5f, bytes("A3 30 30 33 31 A4 30 30 32 30"), {}},
        SetCase{"speed16", 16.0f, 0.0f, bytes("A3 30 31 30 30 A4 30 30 30 30"), {}},
        SetCase{"speed19", 19.0f, 12.0f, bytes("A3 30 31 31 39 A4 30 31 32 30"), {}},
        SetCase{"crawling", 0.5f, 0.0f, bytes("A4 30 30 30 30"), {"error 01 Power Beyond the limit"}},
        SetCase{"tooFast", 19.1f, 0.0f, bytes("A4 30 30 30 30"), {"error 01 Power Beyond the limit"}},
        SetCase{"grade25_9", 0.0f, 25.9f, bytes("A3 30 30 30 30 A4 30 32 35 30"), {}},
        SetCase{"grade26", 0.0f, 26.0f, bytes("A3 30 30 30 30"), {"error 01 Grade Beyond the limit"}},
        SetCase{"grade0_3", 0.0f, 0.3f, bytes("A3 30 30 30 30"), {"error 01 Grade Beyond the limit"}},
        SetCase{"grade0_7", 0.0f, 0.7f, bytes("A3 30 30 30 30 A4 30 30 30 30"), {}},
        // Below zero the four digits would carry a minus sign.
        SetCase{"negativeSpeed", -3.0f, 0.0f, bytes("A3 30 30 30 30 A4 30 30 30 30"), {"error SETPOINT speed -3"}},
        SetCase{"negativeGrade", 0.0f, -2.0f, bytes("A3 30 30 30 30 A4 30 30 30 30"), {"error SETPOINT grade -2"}},
        SetCase{"nanGrade", 5.0f, kNaN, bytes("A3 30 30 33 31"), {"error SETPOINT grade nan"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackMasterTest, SetLoadIsLogged)
{
    rig.driver->setLoad(5.0f, 2.5f);
    QFile log(FileManagerTool::share().logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith("->setSpeed:5.0,grade:2.5"));
}

// A noisy line: random bytes, status bytes among them, in blocks of up to a few kilobytes.
// The driver used to log its whole pending buffer as hex for every block, and again for every
// status byte in it (1.7 GB in minutes); now it logs each block once, cut to its first bytes.
TEST_F(TrackMasterTest, NoisyLineLeavesABoundedLog)
{
    FileManagerTool::share().writeFileWithStr(QStringLiteral("noisy line follows"));
    QFile log(FileManagerTool::share().logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const qint64 start = log.size();

    std::mt19937 random(7);
    QByteArray noise(256 * 1024, Qt::Uninitialized);
    for (char& byte : noise)
        byte = char(random() & 0xFF);
    // Bytes that begin no answer complete and drop an answer the noise left half done; the
    // load answer after them shows that everything before it has been read.
    const QByteArray tail = QByteArray(16, '\0') + "\xD1" "0031" "\xD2" "0020";
    std::atomic<bool> written = false;
    // From a thread of its own: the pseudo-terminal holds a few kilobytes, and this thread
    // must keep the event loop going for the driver to read them.
    std::thread writer([&] {
        rig.device.reply(noise + tail);
        written = true;
    });
    const bool read = waitUntil([&] { return reports().contains("load 5 2"); });
    EXPECT_TRUE(read) << "the load answer behind the noise was never reported";
    // The driver reads only while this thread runs the event loop: a writer left blocked
    // would hang the join, so its failure is told before it.
    const bool finished = waitUntil([&] { return written.load(); });
    EXPECT_TRUE(finished) << "the noise was never all written: the driver stopped reading";
    writer.join();
    ASSERT_TRUE(read && finished);

    ASSERT_TRUE(log.seek(start));
    const QByteArray logged = log.readAll();
    qsizetype receivedBytes = 0;
    qsizetype blocks = 0;
    qsizetype longest = 0;
    static const QRegularExpression received(QStringLiteral("->received (\\d+) bytes: "));
    for (const QByteArray& line : logged.split('\n')) {
        longest = std::max(longest, line.size());
        if (const auto m = received.match(QString::fromLatin1(line)); m.hasMatch()) {
            receivedBytes += m.captured(1).toLongLong();
            ++blocks;
        }
    }
    EXPECT_EQ(receivedBytes, noise.size() + tail.size()) << "every block is logged once, with its size";
    // Time, "->", a label and at most 64 bytes as hex with the count of the rest.
    EXPECT_LE(longest, 200) << "a log entry holds at most the first 64 bytes of a block";
    // At most a line for the block and one for data left unreadable in it.
    EXPECT_LE(logged.size(), blocks * 2 * 200) << blocks << " blocks, " << logged.size() << " bytes logged";
}

TEST_F(TrackMasterTest, LoadQueriesAreThrottled)
{
    rig.driver->requestLoad();
    rig.driver->requestLoad();
    rig.driver->startDeivce(); // sent at once: it must follow the one load query
    rig.expectSent(bytes("C1 C2 A1"));
    rig.settle(int(TrackMaster::kLoadQueryInterval.count()) + 100); // past the query interval
    rig.driver->requestLoad();
    rig.expectSent(bytes("C1 C2"));
}

TEST_F(TrackMasterTest, LoadAnswerReportsKmhAndPercent)
{
    ASSERT_TRUE(rig.replyAndWait(bytes("D1 30 31 32 35 D2 30 30 32 35"), 1));
    EXPECT_EQ(reports(), QStringList({"load 20 2.5"}));
    EXPECT_TRUE(rig.driver->result().isEmpty());
}

TEST_F(TrackMasterTest, BytesBeforeAnAnswerAreDropped)
{
    ASSERT_TRUE(rig.replyAndWait(bytes("41 42 D1 30 31 32 35 D2 30 30 32 35"), 1));
    EXPECT_EQ(reports(), QStringList({"load 20 2.5"}));
    rig.replyAndWaitRead(bytes("00 11 22 33"));
    EXPECT_TRUE(rig.driver->result().isEmpty());
}

TEST_F(TrackMasterTest, UnreadableAnswerIsDroppedAndLaterAnswersRead)
{
    rig.replyAndWaitRead(bytes("D1 30 3A 32 35 D2 30 30 32 35 D1 30 31 32 35 D2 30 30 32 35"));
    EXPECT_EQ(reports(), QStringList({"load 20 2.5"}));
}

TEST_F(TrackMasterTest, StatusBytes)
{
    ASSERT_TRUE(rig.replyAndWait(bytes("B1 BE BF"), 3));
    EXPECT_EQ(reports(), QStringList({"ok", "error 00 Beyond the limit", "error 00 disable instruction"}));
    rig.delegate->clear();
    rig.driver->deviceState();
    ASSERT_TRUE(rig.replyAndWait(bytes("BE"), 2));
    EXPECT_EQ(reports(), QStringList({"ready 0", "error 00 Beyond the limit"}));
    rig.delegate->clear();
    ASSERT_TRUE(rig.replyAndWait(bytes("D1 30 30 30 30 D2 30 30 30 30"), 1));
    EXPECT_EQ(reports(), QStringList({"ready 1"}));
    EXPECT_FALSE(rig.driver->isState());
}

TEST_F(TrackMasterTest, StopSequenceSwitchesTheBeltOffOnlyAtRest)
{
    rig.device.setResponder(std::ref(sim));
    rig.driver->stopStressDevice();
    ASSERT_TRUE(waitUntil([&] { return sim.beltStops == 1; }));
    EXPECT_FALSE(rig.driver->isStop());
    EXPECT_TRUE(rig.delegate->reports().isEmpty()) << "answers during the stop are not reported";

    // A later stop while the belt keeps moving: rest seen last time must not switch it off.
    sim.beltKeepsMoving = true;
    sim.speedTenthsMph = 30;
    const int queriesBefore = sim.speedQueries;
    rig.driver->stopStressDevice();
    EXPECT_TRUE(rig.driver->isStop());
    EXPECT_FALSE(rig.driver->isStaticState());
    // Two ticks of the sequence ask for the speed again instead of switching the belt off; a
    // switch-off would have reached the treadmill before the second question.
    ASSERT_TRUE(waitUntil([&] { return sim.speedQueries >= queriesBefore + 2; }));
    EXPECT_EQ(sim.beltStops, 1);
    EXPECT_TRUE(rig.driver->isStop());
    sim.beltKeepsMoving = false;
    sim.speedTenthsMph = 0;
    sim.gradeTenths = 0;
    EXPECT_TRUE(waitUntil([&] { return sim.beltStops == 2; }));
}

} // namespace

} // namespace corvana
