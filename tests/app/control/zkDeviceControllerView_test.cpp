/*
 * Checks the ramp arithmetic on its own, then the controller that sends such ramps to simulated
 * devices. An order such as letSpeed or letPower fills a schedule of set points, and turns of the
 * controller's loop, driven by the stepped clock, send the points that are due. A responder behind
 * the simulated port turns the bytes into words, which the tests compare with what they ordered.
 * Tests therefore step or run the clock first and then wait for the words or signals to arrive.
 * The rest covers device reports, the log, the SpO2 sensor and the return to a stage's load after
 * a hold.
 */
#include "app/control/DeviceRamp.h"
#include "app/control/zkDeviceControllerView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/control/DeviceRig.h"
#include "tests/support/TempDocuments.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>

namespace corvana {

namespace {

using namespace corvana::test;

// TM-400V2 frames: 0x23, five fields, a check byte. Heard as "start", "stop", "speed <km/h>",
// "grade <%>".
void tm400Treadmill(HeardCommands& heard, QByteArray& inbox)
{
    constexpr int kFrame = 7;
    // Bytes may arrive in pieces, so an incomplete frame stays in the inbox for the next call. A
    // byte other than 0x23 at the front is dropped singly until a frame start is found. Speed
    // travels in tenths in one byte: 5 is heard as "speed 0.5" and 255, the largest value, as
    // "speed 25.5".
    while (inbox.size() >= kFrame) {
        if (uint8_t(inbox[0]) != 0x23) {
            inbox.remove(0, 1);
            continue;
        }
        const auto b = [&](int i) { return uint8_t(inbox[i]); };
        if (b(1) == 0xE3 && b(2) == 0x10)
            heard.add(b(4) == 0x10 ? QStringLiteral("start") : QStringLiteral("stop"));
        else if (b(1) == 0xE3 && b(3) == 0x61)
            heard.add(QStringLiteral("speed %1").arg(b(4) / 10.0));
        else if (b(1) == 0xE4 && b(3) == 0x63)
            heard.add(QStringLiteral("grade %1").arg(b(5)));
        inbox.remove(0, kFrame);
    }
}

// Ergometrics letter commands, each ending CR: "S" start, "F" stop, three digits of watts;
// the load queries "W" and "D" go unanswered and unheard.
void ergometricsErgometer(HeardCommands& heard, QByteArray& inbox)
{
    // Handles each complete command in the inbox; text without its CR stays there until the rest
    // arrives. The CR is removed with the command, or the loop would find it again. toInt drops
    // leading zeros, so "002" is heard as "power 2".
    for (qsizetype end = inbox.indexOf('\r'); end >= 0; end = inbox.indexOf('\r')) {
        const QByteArray command = inbox.left(end);
        inbox.remove(0, end + 1);
        if (command == "S")
            heard.add(QStringLiteral("start"));
        else if (command == "F")
            heard.add(QStringLiteral("stop"));
        else if (!command.isEmpty() && command.front() >= '0' && command.front() <= '9')
            heard.add(QStringLiteral("power %1").arg(command.toInt()));
    }
}

// ---- the ramp arithmetic

struct RampCase
{
    const char* name;
    bool treadmill;
    // The first and third values are speeds for a treadmill and watts for an ergometer, as the
    // flag above says. The grades and speedStep are not passed on for an ergometer, so its rows
    // leave them 0.
    float startSpeedOrPower, startGrade, speedOrPower, grade, seconds, speedStep;
    std::vector<zkDeviceTargetObject> expected;
};

// A rise of 12 % in steps of 1 % gives 12 points, 180 / 12 = 15 s apart. The first point already
// carries 1 % and goes out at second 0, so the last one, 12 %, is due at 165 s, one interval
// before the span ends.
std::vector<zkDeviceTargetObject> gradeRamp()
{
    std::vector<zkDeviceTargetObject> points;
    for (int i = 0; i < 12; ++i)
        points.push_back({.targetSpeed = 3.0f, .targetGrade = float(i + 1), .date = 15.0 * i});
    return points;
}

// GoogleTest finds this overload through the namespace of RampCase and uses it wherever it prints
// the parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const RampCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceRampTable : public ::testing::TestWithParam<RampCase>
{
};

TEST_P(DeviceRampTable, SetPointsAndTheirSeconds)
{
    const RampCase& c = GetParam();
    const auto points = c.treadmill ? DeviceRamp::treadmill(c.startSpeedOrPower, c.startGrade, c.speedOrPower, c.grade,
                                                            c.seconds, c.speedStep, 1.0f)
                                    : DeviceRamp::ergometer(c.startSpeedOrPower, c.speedOrPower, c.seconds);
    // The sizes must agree before the loop runs, because it indexes both lists with the same i. An
    // empty expected list is a case of its own: a change smaller than one step gives no points.
    ASSERT_EQ(points.size(), c.expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].targetSpeed, c.expected[i].targetSpeed, 1e-4) << i;
        EXPECT_NEAR(points[i].targetGrade, c.expected[i].targetGrade, 1e-4) << i;
        EXPECT_NEAR(points[i].targetPower, c.expected[i].targetPower, 1e-4) << i;
        EXPECT_NEAR(points[i].date, c.expected[i].date, 1e-4) << i;
    }
}

// For a treadmill the axis with more steps sets the number of points, and both axes share them
// evenly: 0.8 km/h in 7 points is 0.1143 a point, 60 / 7 = 8.5714 s apart. An ergometer gets one
// point a second, so 50 W more in 5 s is 10 W each. The row names become test names, which allow
// no decimal point, hence 1_7 for 1.7.
INSTANTIATE_TEST_SUITE_P(
    Orders, DeviceRampTable,
    ::testing::Values(
        RampCase{"gradeTo12In180s", true, 3.0f, 0.0f, 3.0f, 12.0f, 180.0f, 0.1f, gradeRamp()},
        // 0.79999995 / 0.1 in single precision truncates to 7.
        RampCase{"speed1_7To2_5In60s", true, 1.7f, 0.0f, 2.5f, 0.0f, 60.0f, 0.1f,
                 {{1.8143f, 0, 0, 0.0}, {1.9286f, 0, 0, 8.5714f}, {2.0429f, 0, 0, 17.1429f}, {2.1571f, 0, 0, 25.7143f},
                  {2.2714f, 0, 0, 34.2857f}, {2.3857f, 0, 0, 42.8571f}, {2.5f, 0, 0, 51.4286f}}},
        // The named model's larger step: 0.48 km/h is three steps of 0.16.
        RampCase{"trackMasterStep", true, 2.0f, 0.0f, 2.48f, 0.0f, 30.0f, 0.16f,
                 {{2.16f, 0, 0, 0.0}, {2.32f, 0, 0, 10.0}, {2.48f, 0, 0, 20.0}}},
        // More steps than seconds: one point a second less one.
        RampCase{"cappedBySpan", true, 0.0f, 0.0f, 0.0f, 10.0f, 4.0f, 0.1f,
                 {{0, 10.0f / 3, 0, 0.0}, {0, 20.0f / 3, 0, 4.0f / 3}, {0, 10.0f, 0, 8.0f / 3}}},
        RampCase{"belowOneStep", true, 3.0f, 5.0f, 3.05f, 5.5f, 60.0f, 0.1f, {}},
        RampCase{"power50To100In5s", false, 50.0f, 0.0f, 100.0f, 0.0f, 5.0f, 0.0f,
                 {{0, 0, 60, 0}, {0, 0, 70, 1}, {0, 0, 80, 2}, {0, 0, 90, 3}, {0, 0, 100, 4}}},
        RampCase{"powerDown", false, 100.0f, 0.0f, 40.0f, 0.0f, 3.0f, 0.0f,
                 {{0, 0, 80, 0}, {0, 0, 60, 1}, {0, 0, 40, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is 2 s, and exactly 2 s already makes a ramp. A treadmill ramp has at most one point a
// second less one, which for 1.5 s leaves less than a single point, so such a span needs the
// direct way.
TEST(DeviceRampSpan, ShortSpansGoToTheTargetAtOnce)
{
    for (const float seconds : {0.0f, 1.0f, 1.5f, 1.99f})
        EXPECT_TRUE(DeviceRamp::goesAtOnce(seconds)) << seconds;
    EXPECT_FALSE(DeviceRamp::goesAtOnce(2.0f));
}

// ---- the controller with simulated devices

class DeviceControllerTest : public ::testing::Test
{
protected:
    DeviceControllerTest() { qtApp(); }

    void start(const QString& model, PtyDevice::Responder responder)
    {
        plugged = std::make_unique<PluggedDevice>(std::move(responder));
        // The port's name exists only once the device is plugged, so the order is device,
        // settings, controller.
        settings.set({.deviceName = model, .devicePort = plugged->name()});
        makeController();
    }
    void makeController()
    {
        auto owned = std::make_unique<SteppedClock>();
        // The controller takes ownership of the clock, and the fixture keeps a plain pointer to
        // step it. The pointer is taken before the move, which empties owned, and is valid only as
        // long as this controller lives.
        clock = owned.get();
        controller = std::make_unique<zkDeviceControllerView>(settings, manager, std::move(owned));
    }
    static PtyDevice::Responder treadmill(HeardCommands& heard)
    {
        return [&heard](PtyDevice&, QByteArray& inbox) { tm400Treadmill(heard, inbox); };
    }
    static PtyDevice::Responder ergometer(HeardCommands& heard)
    {
        return [&heard](PtyDevice&, QByteArray& inbox) { ergometricsErgometer(heard, inbox); };
    }
    // Stops, steps one turn and waits for the stop to arrive: whatever arrived before it is
    // everything the order sent.
    QStringList stopAndCollect(const QStringList& stopTail)
    {
        controller->stopDevice();
        EXPECT_TRUE(clock->step());
        EXPECT_TRUE(waitUntil([&] { return heard.endsWith(stopTail); })) << heard.lines().join(", ").toStdString();
        QStringList all = heard.lines();
        // Cuts the stop's own words off the end. From start, speed 4, grade 7, speed 0, grade 0,
        // stop, a tail of three leaves the first three. The tail has to be the one of the model in
        // use.
        return all.mid(0, all.size() - stopTail.size());
    }
    QString deviceLog() const
    {
        QFile file(controller->logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Members are destroyed in reverse order: the controller goes first, then the plugged device,
    // and only later heard, which the device's responder writes to through a reference. Moving
    // heard below plugged would let it go while the responder still exists.
    TempDocuments documents;
    HeardCommands heard;
    FixedDeviceSettings settings;
    StressECGDeviceManager manager;
    std::unique_ptr<PluggedDevice> plugged;
    SteppedClock* clock = nullptr;
    std::unique_ptr<zkDeviceControllerView> controller;
};

// What each simulated device hears for one stopDevice call. The load goes to zero before the stop
// command, and the ergometer hears its stop twice, so both have to stay in the list.
const QStringList kTreadmillStop{"speed 0", "grade 0", "stop"};
const QStringList kErgometerStop{"power 0", "stop", "stop"};

struct ReachCase
{
    const char* name;
    bool treadmill;
    float speedOrPower, grade, seconds;
    QStringList heard; // after the start command
};

void PrintTo(const ReachCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetPointsReachTheDevice : public DeviceControllerTest, public ::testing::WithParamInterface<ReachCase>
{
};

TEST_P(SetPointsReachTheDevice, InOrderAndWithinTheModelsLimits)
{
    const ReachCase& c = GetParam();
    if (c.treadmill) {
        start(QStringLiteral("TM-400V2"), treadmill(heard));
        controller->letSpeed(c.speedOrPower, c.grade, c.seconds);
    } else {
        start(QStringLiteral("ErgometricsK2.4P3"), ergometer(heard));
        controller->letPower(c.speedOrPower, c.seconds);
    }
    // The extra second lets the loop pass the end of the span. The last point is due before that
    // end, for example at 4 s of 5 s for the ergometer ramp, so nothing of the order is still
    // waiting when the stop goes out.
    ASSERT_TRUE(clock->run(c.seconds + 1.0));
    QStringList expected{"start"};
    expected << c.heard;
    EXPECT_EQ(stopAndCollect(c.treadmill ? kTreadmillStop : kErgometerStop), expected);
    EXPECT_TRUE(controller->schedule().empty());
}

// The ramps start from zero load. 0.5 km/h and 5 % are five steps each, so a treadmill hears five
// pairs, speed before grade; 100 W in 5 s is 20 W a second. Targets outside the range are brought
// to its nearest end: the protocol's three digits hold 999 W at the most, and negative targets
// become 0.
INSTANTIATE_TEST_SUITE_P(
    Orders, SetPointsReachTheDevice,
    ::testing::Values(
        ReachCase{"treadmillRamp", true, 0.5f, 5.0f, 10.0f,
                  {"speed 0.1", "grade 1", "speed 0.2", "grade 2", "speed 0.3", "grade 3", "speed 0.4", "grade 4",
                   "speed 0.5", "grade 5"}},
        ReachCase{"treadmillAtOnce", true, 4.0f, 7.0f, 0.0f, {"speed 4", "grade 7"}},
        // A span between one and two seconds used to queue nothing: the stage load never went out.
        ReachCase{"treadmillOneAndAHalfSeconds", true, 3.0f, 2.0f, 1.5f, {"speed 3", "grade 2"}},
        ReachCase{"treadmillAboveItsMaximum", true, 30.0f, 40.0f, 0.0f, {"speed 25.5", "grade 25"}},
        ReachCase{"treadmillBelowZero", true, -5.0f, -3.0f, 0.0f, {"speed 0", "grade 0"}},
        ReachCase{"ergometerRamp", false, 100.0f, 0.0f, 5.0f,
                  {"power 20", "power 40", "power 60", "power 80", "power 100"}},
        ReachCase{"ergometerAboveItsMaximum", false, 1500.0f, 0.0f, 1.0f, {"power 999"}},
        ReachCase{"ergometerBelowZero", false, -40.0f, 0.0f, 0.0f, {"power 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stop arrives at the next turn of the loop, ahead of any further set point, and the rest
// of the ramp is gone: the next thing the treadmill hears is the next test's start.
TEST_F(DeviceControllerTest, EmergencyStopReachesTheDeviceAtTheNextTurnAndDropsTheRamp)
{
    start(QStringLiteral("TM-400V2"), treadmill(heard));
    controller->letSpeed(3.0f, 12.0f, 180.0f);
    ASSERT_TRUE(clock->step());
    ASSERT_TRUE(waitUntil([&] { return heard.lines().size() >= 3; }));
    EXPECT_EQ(heard.lines(), QStringList({"start", "speed 0.1", "grade 0"}));
    // 3 km/h in steps of 0.1 makes 30 points, 6 s apart, and one has gone out. Grade has only 12
    // steps of its own and is spread over the same 30 points, 0.4 % each, which is why the first
    // one is heard as "grade 0".
    EXPECT_EQ(controller->schedule().size(), 29u);

    controller->stopDevice();
    EXPECT_EQ(controller->currentTreanmillSpeed(), 0.0f);
    EXPECT_TRUE(controller->schedule().empty());
    ASSERT_TRUE(clock->step());
    ASSERT_TRUE(waitUntil([&] { return heard.endsWith(kTreadmillStop); }));
    EXPECT_EQ(heard.lines().size(), 6);

    // In these 30 s the dropped ramp would have sent its points due at 6 s, 12 s and later.
    // Anything sent by mistake would stand at index 6 of heard, before the new start, and fail the
    // last comparison.
    ASSERT_TRUE(clock->run(30.0));
    controller->letSpeed(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(clock->step());
    ASSERT_TRUE(waitUntil([&] { return heard.lines().size() >= 9; }));
    EXPECT_EQ(heard.lines().mid(6), QStringList({"start", "speed 1", "grade 0"}));
}

TEST_F(DeviceControllerTest, PanelEmergencyStopSendsZeroAtTheNextTurn)
{
    start(QStringLiteral("ErgometricsK2.4P3"), ergometer(heard));
    controller->letPower(150.0f, 60.0f);
    ASSERT_TRUE(clock->step());
    ASSERT_TRUE(waitUntil([&] { return heard.lines().size() >= 2; }));
    controller->emergencyStop();
    ASSERT_TRUE(clock->step());
    ASSERT_TRUE(waitUntil([&] { return heard.lines().size() >= 3; }));
    ASSERT_TRUE(clock->run(5.0));
    // 150 W over 60 s is 2.5 W a second, and the first point is heard as "power 2". The panel's
    // stop adds just "power 0", without a stop command, and the 5 s run after it brings no further
    // step of the ramp.
    EXPECT_EQ(stopAndCollect(kErgometerStop), QStringList({"start", "power 2", "power 0"}));
}

// A new order drops what is left of the old ramp.
TEST_F(DeviceControllerTest, NewOrderReplacesTheRampInProgress)
{
    start(QStringLiteral("ErgometricsK2.4P3"), ergometer(heard));
    controller->letPower(100.0f, 10.0f);
    ASSERT_TRUE(clock->run(1.0));
    ASSERT_TRUE(waitUntil([&] { return heard.lines().size() >= 2; }));
    controller->letPower(30.0f, 0.0f);
    // The old ramp climbs 10 W a second and has sent 10 and 20 W by now. These 12 s are longer
    // than what was left of it, so if it had been kept, 40 W and more would follow the 30 W of the
    // new order.
    ASSERT_TRUE(clock->run(12.0));
    EXPECT_EQ(stopAndCollect(kErgometerStop), QStringList({"start", "power 10", "power 20", "power 30"}));
}

// A model the device library does not know used to end the loop for good, so that the stop of
// the test, and every later order, vanished.
TEST_F(DeviceControllerTest, UnknownModelKeepsTheLoopAndReportsTheDeviceUnavailable)
{
    start(QStringLiteral("NoSuchTreadmill"), treadmill(heard));
    QStringList unavailable;
    QObject::connect(controller.get(), &zkDeviceControllerView::deviceUnavailable,
                     [&](const QString& name) { unavailable << name; });
    controller->letSpeed(3.0f, 0.0f, 0.0f);
    ASSERT_TRUE(clock->step());
    ASSERT_TRUE(waitUntil([&] { return unavailable.size() == 1; }));
    EXPECT_EQ(unavailable.front(), "NoSuchTreadmill");
    EXPECT_TRUE(deviceLog().contains("Device result is nil."));

    // The same controller is kept, so this shows that a changed model is picked up by a later
    // order. The refused order is not made up for: heard begins with the start and load of the
    // second one.
    settings.edit([](FixedDeviceSettings::Values& v) { v.deviceName = QStringLiteral("TM-400V2"); });
    controller->letSpeed(2.0f, 1.0f, 0.0f);
    ASSERT_TRUE(clock->step());
    ASSERT_TRUE(waitUntil([&] { return heard.lines().size() >= 3; }));
    EXPECT_EQ(heard.lines(), QStringList({"start", "speed 2", "grade 1"}));
}

// The demo drives no port: each set point comes back as the device's report, with a pedal rate.
TEST_F(DeviceControllerTest, DemoEchoesSetPointsWithoutAnyDevice)
{
    settings.set({.deviceName = QString(), .openDemo = true});
    makeController();
    std::vector<int> rpm;
    QObject::connect(controller.get(), &zkDeviceControllerView::pedalRateReported, [&](int rate) { rpm.push_back(rate); });
    controller->letPower(80.0f, 0.0f);
    ASSERT_TRUE(clock->step());
    ASSERT_TRUE(waitUntil([&] { return rpm.size() == 1; }));
    EXPECT_EQ(controller->currentErgometerPower(), 80.0f);
    // -1 means that this kind of device is not reporting. The echo of a power order fills the
    // ergometer's values and leaves the treadmill's at -1, so the two kinds are never shown as
    // current together here.
    EXPECT_EQ(controller->currentTreanmillSpeed(), -1.0f);
    const int rate = rpm.front();
    EXPECT_GE(rate, 50);
    EXPECT_LE(rate, 59);
    EXPECT_FALSE(deviceLog().contains("Device Name:")) << "no port step in the demo";
}

TEST_F(DeviceControllerTest, DeviceLogStartsWithAnEmptyLineAndItsHeader)
{
    settings.set({});
    makeController();
    controller->logWithString(QStringLiteral("one more"));
    const QStringList lines = deviceLog().split('\n');
    // Four parts mean three line breaks: one stands in front of each entry and none follows the
    // last. A break written after the entries instead would leave the empty part at the end.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].isEmpty());
    EXPECT_TRUE(lines[1].endsWith("  Device log file created.")) << lines[1].toStdString();
    EXPECT_EQ(lines[1].indexOf("  "), 17) << "yyyyMMdd-HH:mm:ss, then two blanks";
    EXPECT_TRUE(lines[2].contains("  Corvana version is "));
    EXPECT_TRUE(lines[3].endsWith("  one more"));
    EXPECT_TRUE(controller->logPath().contains(QRegularExpression("/device_\\d{8}-\\d{6}\\.log$")));
}

// A Lode treadmill answering its speed and elevation queries with 50 and 25, counting the
// speed queries: one per load poll.
void lodeTreadmillAnswering(std::atomic<int>& polls, PtyDevice& device, QByteArray& inbox)
{
    // A frame is 6 bytes plus the count in byte 2, so that byte may be read only once three bytes
    // are there. An incomplete frame waits for the next call. fromHex skips the blank inside the
    // reply strings.
    while (inbox.size() >= 3 && inbox.size() >= 6 + uint8_t(inbox[2])) {
        const auto command = uint8_t(inbox[1]);
        if (command == 0x08) {
            ++polls;
            device.reply(QByteArray::fromHex("0208800200 32E9F6"));
        } else if (command == 0x0A) {
            device.reply(QByteArray::fromHex("020A800200 19D029"));
        } else if (command == 0x05) {
            device.reply(QByteArray::fromHex("0205800070 79"));
        }
        inbox.remove(0, 6 + uint8_t(inbox[2]));
    }
}

// Once the port is open the loop polls the load at most every 1.1 s; the report becomes the
// current treadmill values, marks the ergometer's as not reporting and reaches the top panel.
TEST_F(DeviceControllerTest, LoadPollsAndReports)
{
    std::atomic<int> polls{0};
    start(QStringLiteral("LodeTreadmill"),
          [&polls](PtyDevice& device, QByteArray& inbox) { lodeTreadmillAnswering(polls, device, inbox); });
    std::vector<std::pair<float, float>> shown;
    QObject::connect(controller.get(), &zkDeviceControllerView::treadmillLoadReported,
                     [&](float speed, float grade) { shown.emplace_back(speed, grade); });
    controller->letSpeed(5.0f, 2.0f, 0.0f);
    ASSERT_TRUE(clock->run(5.5));
    ASSERT_TRUE(waitUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown.front(), std::pair(50.0f, 25.0f)) << "as the driver passes them on";
    EXPECT_EQ(controller->currentTreanmillSpeed(), 50.0f);
    EXPECT_EQ(controller->currentErgometerPower(), -1.0f);
    EXPECT_EQ(controller->currentErgometerRPM(), -1.0f);
    // 5.5 s of loop time after the open hold polls at 0, 1.1, ... 4.4 s at the most.
    EXPECT_GE(polls.load(), 1);
    EXPECT_LE(polls.load(), 5);
}

// The device check's question is answered once; a later load answer is only a load report.
TEST_F(DeviceControllerTest, ReadinessIsAnsweredOnce)
{
    start(QStringLiteral("TrackMaster"), [](PtyDevice&, QByteArray& inbox) { inbox.clear(); });
    // An order of zero load is enough to make the loop open the port, which the check below relies
    // on. The responder only empties the inbox, so the device says nothing until the test replies
    // for it.
    controller->letSpeed(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(clock->step());
    ASSERT_TRUE(waitUntil([&] { return controller->deviceOpend(); }));
    int loads = 0;
    QObject::connect(controller.get(), &zkDeviceControllerView::treadmillLoadReported, [&] { ++loads; });
    QList<bool> answers;
    controller->checkDeviceWith([&](bool ready) { answers << ready; });
    const QByteArray atRest = QByteArray::fromHex("D130303030D230303030");
    plugged->device.reply(atRest);
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
    plugged->device.reply(atRest);
    // The same bytes come twice: the first reply answers the question, the second has to come out
    // as a load report. Waiting for that report before comparing answers gives a wrong second call
    // of the handler the chance to show up.
    ASSERT_TRUE(waitUntil([&] { return loads == 1; }));
    EXPECT_EQ(answers, QList<bool>({true}));
}

// The gauge sweep walks up from the present rate to 120 and ends by hiding the gauge; a second
// press meanwhile is ignored.
TEST_F(DeviceControllerTest, GaugeSweepEndsAtZero)
{
    settings.set({});
    makeController();
    std::vector<int> shown;
    QObject::connect(controller.get(), &zkDeviceControllerView::pedalRateReported, [&](int rpm) { shown.push_back(rpm); });
    controller->onReceivedErgometerRpmWithRpm(118.6f);
    controller->longPress();
    // A second sweep running beside the first would add values of its own, so the exact list below
    // also shows that this press was ignored.
    controller->longPress();
    EXPECT_TRUE(controller->testing());
    ASSERT_TRUE(waitUntil([&] { return !controller->testing(); }));
    ASSERT_TRUE(waitUntil([&] { return shown.size() >= 4; }));
    EXPECT_EQ(shown, std::vector<int>({118, 119, 120, 0})) << "118.6 shows as 118, and 119.6 is still below 120";
    EXPECT_EQ(controller->currentTreanmillSpeed(), -1.0f);
}

// The sensor streams its frames (0x25 0x95 at bytes 4-5, the SpO2 at byte 8); a lost signal
// never reaches the handler.
TEST_F(DeviceControllerTest, SpO2ReadingsReachTheHandlerButALostSignalDoesNot)
{
    // The device is plugged here and not through start, because start enters the port as that of
    // the treadmill or ergometer, while the sensor has its own name and port settings.
    plugged = std::make_unique<PluggedDevice>([](PtyDevice&, QByteArray& inbox) { inbox.clear(); });
    settings.set({.spo2DeviceName = QStringLiteral("MEDXINGPort"), .spo2DevicePort = plugged->name()});
    makeController();
    QList<float> readings;
    ASSERT_TRUE(controller->startSpO2([&](float spO2) { readings << spO2; }));
    // The eight fixed bytes put the value at byte 8. 0x61 is read as 97 and 0x60 as 96, while 0x7F
    // stands for a lost signal.
    const auto frame = [](uint8_t spO2) { return QByteArray::fromHex("AA550F0825950000") + char(spO2) + char(0); };
    // One frame at a time, each once it was handled, as the sensor sends them a second apart.
    plugged->device.reply(frame(0x61));
    ASSERT_TRUE(waitUntil([&] { return readings.size() == 1; }));
    plugged->device.reply(frame(0x7F));
    // A lost signal brings no reading to wait for, so its log entry is the sign that the frame was
    // handled. Only then does the next frame follow.
    ASSERT_TRUE(waitUntil([&] { return deviceLog().contains("SpO2 lost result:-1.00"); }));
    plugged->device.reply(frame(0x60));
    ASSERT_TRUE(waitUntil([&] { return readings.size() >= 2; }));
    EXPECT_EQ(readings, QList<float>({97.0f, 96.0f}));
}

TEST_F(DeviceControllerTest, SpO2SensorThatCannotStart)
{
    QStringList alerts;
    // Connecting needs a controller, which makeController creates further down, so it is wrapped
    // in a lambda and called later. As it is called after the unknown sensor was tried, the list
    // holds only alerts from the port that cannot be opened.
    const auto listen = [&] {
        QObject::connect(controller.get(), &zkDeviceControllerView::alertRequested,
                         [&](const QString& text) { alerts << text; });
    };
    settings.set({.spo2DeviceName = QStringLiteral("NoSuchSensor")});
    makeController();
    EXPECT_FALSE(controller->startSpO2([](float) {}));
    EXPECT_TRUE(deviceLog().contains("SpO2 device is nil."));

    settings.set({.spo2DeviceName = QStringLiteral("MEDXINGPort"), .spo2DevicePort = QStringLiteral("nowhere")});
    listen();
    EXPECT_FALSE(controller->startSpO2([](float) {}));
    ASSERT_TRUE(waitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts, QStringList({"Open SpO2 device failed, name:MEDXINGPort port:nowhere"}));

    settings.set({});
    EXPECT_FALSE(controller->startSpO2([](float) {})) << "no sensor configured";
}

// After a manual hold the stage's target comes back over the stage's whole target span, unless
// 10 s or less of the stage are left.
class StopFrozenTest : public Records
{
protected:
    StressTest* runningTest(int64_t deviceType, float secondsRun)
    {
        StressTest* test = newTest(readyPatient());
        test->device_Type = deviceType;
        StressTestLevel* level = stage(test, 1, QStringLiteral("Stress 1"), 60.0f);
        level->targetSpeed = 4.0f;
        level->targetGrade = 3.0f;
        level->targetPower = 75.0f;
        level->targetDuration = 20.0f;
        bool refresh = false;
        bool isNew = false;
        test->isCompletedAfterAppendHR(90, true, refresh, isNew);
        // Set after the heart rate was appended, so the stage stands at exactly secondsRun
        // whatever that call counted. With a stage of 60 s, 49 leaves 11 s and 50 leaves 10 s, the
        // two sides of the limit.
        level->duration_real = secondsRun;
        return test;
    }
    std::unique_ptr<zkDeviceControllerView> controller()
    {
        // No device is plugged and the clock is never stepped, so the points stay in the schedule,
        // where the tests read them.
        return std::make_unique<zkDeviceControllerView>(settings, manager, std::make_unique<SteppedClock>());
    }

    FixedDeviceSettings settings;
    StressECGDeviceManager manager;
};

TEST_F(StopFrozenTest, OrdersTheStageTargetAgain)
{
    settings.set({.deviceName = QStringLiteral("TM-400V2")});
    auto devices = controller();
    devices->stopFrozen(runningTest(1, 49.0f));
    const auto treadmill = devices->schedule();
    ASSERT_EQ(treadmill.size(), 19u) << "from standstill, 40 speed steps capped at 20 s - 1";
    EXPECT_FLOAT_EQ(treadmill.back().targetSpeed, 4.0f);
    EXPECT_FLOAT_EQ(treadmill.back().targetGrade, 3.0f);

    settings.edit([](FixedDeviceSettings::Values& v) { v.deviceName = QStringLiteral("ZKBicycle"); });
    devices->stopFrozen(runningTest(2, 0.0f));
    const auto ergometer = devices->schedule();
    // An ergometer gets one point a second without the treadmill's "less one": 20 points of 3.75 W
    // up to 75 W. The size also shows that the 19 treadmill points were replaced and not added to.
    ASSERT_EQ(ergometer.size(), 20u);
    EXPECT_FLOAT_EQ(ergometer.back().targetPower, 75.0f);
}

TEST_F(StopFrozenTest, TenSecondsOrLessLeftKeepsTheLoad)
{
    auto devices = controller();
    devices->stopFrozen(runningTest(1, 50.0f));
    // Without a test there is no stage whose target could be ordered, and the call has to leave
    // the schedule as it is.
    devices->stopFrozen(nullptr);
    EXPECT_TRUE(devices->schedule().empty());
    EXPECT_FALSE(devices->working());
}

TEST(DeviceKinds, StoredKindsAndSteps)
{
    // The kind may be stored as a number or as text, and "1" counts like 1. Everything else in the
    // table, from 7 to "x" and an invalid QVariant, gives 0, so callers get one value for an
    // unknown kind.
    const std::pair<QVariant, int> kinds[] = {{1, 1}, {2, 2}, {QStringLiteral("1"), 1}, {QStringLiteral("2"), 2},
                                              {0, 0}, {7, 0}, {QStringLiteral("x"), 0}, {QVariant(), 0}};
    for (const auto& [stored, kind] : kinds)
        EXPECT_EQ(zkDeviceControllerView::deviceTypeWith(stored), kind) << stored.toString().toStdString();
    // The step decides how many points a ramp gets: 0.48 km/h is three steps of 0.16, but would be
    // four of 0.1.
    EXPECT_FLOAT_EQ(zkDeviceControllerView::stepSpeedFor("TrackMaster"), 0.16f);
    EXPECT_FLOAT_EQ(zkDeviceControllerView::stepSpeedFor("TM-400V2"), 0.1f);
    EXPECT_FLOAT_EQ(zkDeviceControllerView::stepGradeFor("TrackMaster"), 1.0f);
}

} // namespace

} // namespace corvana
