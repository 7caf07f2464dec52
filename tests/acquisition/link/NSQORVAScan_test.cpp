#include "acquisition/link/NSCheckDeviceBluetooth.h"
#include "acquisition/link/NSQORVAScan.h"
#include "tests/acquisition/link/QtPrinters.h"
#include "tests/acquisition/link/SimulatedAmplifierAir.h"
#include "tests/support/QtApp.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace corvana {
namespace {

using test::advertisingAmplifier;
using test::SimulatedAmplifierAir;
using test::waitUntil;

class ScanEvents : public NSQORVAScanDelegate {
public:
    void foundDeviceName(const QString& name) override { found << name; }
    void lostDeviceName(const QString& name) override
    {
        lost << name;
        lostAt.push_back(NSQORVADevice::Clock::now());
        if (onLost)
            onLost();
    }

    QStringList found;
    QStringList lost;
    std::vector<NSQORVADevice::Clock::time_point> lostAt;
    std::function<void()> onLost;
};

class NSQORVAScanTest : public ::testing::Test {
protected:
    void SetUp() override { scan.setDelegate(&events); }

    // Everything the scanner's queue has done so far has reached this thread.
    void drainScanner()
    {
        std::atomic<bool> done = false;
        scan.currentQueue()->post(
            [&] { QMetaObject::invokeMethod(&scan, [&] { done = true; }, Qt::QueuedConnection); });
        ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    }

    // Scans until these names are found.
    void scanUntilFound(const QStringList& names)
    {
        scan.start_scan();
        ASSERT_TRUE(waitUntil([&] { return events.found == names; })) << events.found.join(", ").toStdString();
    }

    // The application comes before the Qt objects below.
    QApplication& app = test::qtApp();
    ScanEvents events;
    NSQORVAScan scan;
};

struct NameCase {
    const char* label;
    QString name;
    QStringList services;
    bool listed;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

class NSQORVAScanNameTest : public NSQORVAScanTest, public ::testing::WithParamInterface<NameCase> { };

// An amplifier that is listed advertises after the one of the case: once it is found, the
// case's advertisement has been handled too.
TEST_P(NSQORVAScanNameTest, ListsOnlyAmplifierNames)
{
    const NameCase& c = GetParam();
    const QString after = QStringLiteral("QORVA99999");
    SimulatedAmplifierAir air({advertisingAmplifier(c.name, c.services), advertisingAmplifier(after)});
    scan.start_scan();
    ASSERT_TRUE(waitUntil([&] { return events.found.contains(after); }));
    EXPECT_EQ(events.found, (c.listed ? QStringList {c.name, after} : QStringList {after}));
    EXPECT_EQ(scan.getQORVADeviceWithName(c.name) != nullptr, c.listed);
}

const QStringList kAmplifierService {QStringLiteral("FEFB")};

INSTANTIATE_TEST_SUITE_P(
    Names, NSQORVAScanNameTest,
    ::testing::Values(NameCase {"Plain", "QORVA12345", kAmplifierService, true},
                      NameCase {"LowerCase", "qorva12345", kAmplifierService, true},
                      NameCase {"TextAround", "ECG QORVA54321 v2", kAmplifierService, true},
                      NameCase {"FourDigits", "QORVA1234", kAmplifierService, false},
                      NameCase {"Simulator", "QORVA12345SIM", kAmplifierService, false},
                      NameCase {"Unnamed", QString(), kAmplifierService, false},
                      NameCase {"OtherDevice", "Polar H10 12345", kAmplifierService, false},
                      NameCase {"OtherService", "QORVA12345", {QStringLiteral("180D")}, false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST_F(NSQORVAScanTest, RepeatedAdvertisementsReportOnceAndRefreshTheRecord)
{
    SimulatedAmplifierAir air({advertisingAmplifier("QORVA12345")});
    scanUntilFound({"QORVA12345"});
    const auto device = scan.getQORVADeviceWithName("QORVA12345");
    ASSERT_NE(device, nullptr);
    const auto firstSeen = device->last_found_date();
    // Two more advertisements, and whatever the scanner told of them.
    ASSERT_TRUE(waitUntil([&] { return device->last_found_date() > firstSeen; }));
    const auto secondSeen = device->last_found_date();
    ASSERT_TRUE(waitUntil([&] { return device->last_found_date() > secondSeen; }));
    drainScanner();
    EXPECT_EQ(events.found, QStringList {"QORVA12345"});
    EXPECT_TRUE(scan.scaning());
    EXPECT_NE(scan.currentQueue(), nullptr);
    EXPECT_FALSE(scan.currentQueue()->isCurrent());
}

TEST_F(NSQORVAScanTest, SilentAmplifierIsLostAfterTheTimeout)
{
    auto amplifier = advertisingAmplifier("QORVA12345");
    SimulatedAmplifierAir air({amplifier});
    scan.setTimeout(1.0);
    scanUntilFound({"QORVA12345"});
    const auto device = scan.getQORVADeviceWithName("QORVA12345");
    amplifier->setAdvertising(false);
    ASSERT_TRUE(waitUntil([&] { return !events.lost.isEmpty(); }));
    EXPECT_EQ(events.lost, QStringList {"QORVA12345"});
    EXPECT_GE(std::chrono::duration<double>(events.lostAt.front() - device->last_found_date()).count(), 1.0);
    EXPECT_EQ(scan.getQORVADeviceWithName("QORVA12345"), nullptr);
}

// Silence is dated back rather than waited out. The first sweep to lose anything looks at
// the briefly silent amplifier first, as it was found first, and must pass it over.
TEST_F(NSQORVAScanTest, BrieflySilentAmplifierStaysListedWithTheDefaultTimeout)
{
    auto brief = advertisingAmplifier("QORVA12345");
    auto gone = advertisingAmplifier("QORVA67890");
    SimulatedAmplifierAir air({brief, gone});
    EXPECT_EQ(scan.timeout(), 20.0);
    scanUntilFound({"QORVA12345", "QORVA67890"});
    brief->setAdvertising(false);
    gone->setAdvertising(false);
    drainScanner(); // no advertisement is on its way any more
    const auto now = NSQORVADevice::Clock::now();
    scan.getQORVADeviceWithName("QORVA12345")->setLast_found_date(now - std::chrono::seconds(10));
    scan.getQORVADeviceWithName("QORVA67890")->setLast_found_date(now - std::chrono::seconds(30));
    ASSERT_TRUE(waitUntil([&] { return !events.lost.isEmpty(); }));
    EXPECT_EQ(events.lost, QStringList {"QORVA67890"});
    EXPECT_NE(scan.getQORVADeviceWithName("QORVA12345"), nullptr);
}

TEST_F(NSQORVAScanTest, TwoSilentAmplifiersLeaveOnConsecutiveSweeps)
{
    auto first = advertisingAmplifier("QORVA11111");
    auto second = advertisingAmplifier("QORVA22222");
    SimulatedAmplifierAir air({first, second});
    scan.setTimeout(0.5);
    scanUntilFound({"QORVA11111", "QORVA22222"});
    std::vector<bool> secondListedAtLoss;
    events.onLost = [&] { secondListedAtLoss.push_back(scan.getQORVADeviceWithName("QORVA22222") != nullptr); };
    first->setAdvertising(false);
    second->setAdvertising(false);
    ASSERT_TRUE(waitUntil([&] { return events.lost.size() == 2; }));
    EXPECT_EQ(events.lost, (QStringList {"QORVA11111", "QORVA22222"}));
    EXPECT_EQ(secondListedAtLoss, (std::vector<bool> {true, false})) << "one amplifier per sweep";
}

TEST_F(NSQORVAScanTest, StopThenStartFindsTheAmplifierAgain)
{
    SimulatedAmplifierAir air({advertisingAmplifier("QORVA12345")});
    scanUntilFound({"QORVA12345"});
    scan.stop_scan();
    EXPECT_FALSE(scan.scaning());
    EXPECT_EQ(scan.getQORVADeviceWithName("QORVA12345"), nullptr);
    scanUntilFound({"QORVA12345", "QORVA12345"});
}

// The system's Bluetooth: on a machine without an adapter (CI) the scanner must say so
// through its callbacks and stop; with one it scans.
TEST_F(NSQORVAScanTest, SystemBluetoothStateReachesTheScanner)
{
    BleCentral::setFactory({});
    int problems = 0;
    scan.setBluetooth_off_handler([&] { ++problems; });
    scan.setUnsupport_handler([&] { ++problems; });
    scan.setUnauthorized_handler([&] { ++problems; });
    scan.start_scan();
    ASSERT_TRUE(waitUntil([&] { return problems > 0 || scan.manager()->state() == BleAdapterState::PoweredOn; }))
        << "the adapter's state never reached the scanner";
    EXPECT_EQ(scan.scaning(), problems == 0);
    scan.stop_scan();
}

struct AdapterCase {
    const char* label;
    BleAdapterState state;
    int offCalls;
    int unsupportedCalls;
    int unauthorizedCalls;
    qint64 checkStatus;
};

void PrintTo(const AdapterCase& c, std::ostream* os)
{
    *os << c.label;
}

class NSQORVAScanAdapterTest : public NSQORVAScanTest, public ::testing::WithParamInterface<AdapterCase> { };

TEST_P(NSQORVAScanAdapterTest, AdapterProblemsReachTheirCallbacks)
{
    const AdapterCase& c = GetParam();
    SimulatedAmplifierAir air({advertisingAmplifier("QORVA12345")}, c.state);
    int off = 0;
    int unsupported = 0;
    int unauthorized = 0;
    scan.setBluetooth_off_handler([&] { ++off; });
    scan.setUnsupport_handler([&] { ++unsupported; });
    scan.setUnauthorized_handler([&] { ++unauthorized; });
    scan.start_scan();
    // Until the adapter's state is heard: found on, a problem told, or the scan given up.
    ASSERT_TRUE(waitUntil([&] { return !events.found.isEmpty() || off + unsupported + unauthorized > 0 || !scan.scaning(); },
                          5000));
    // Nothing is found without scanning, and a problem is told together with the scan's end.
    drainScanner();
    EXPECT_EQ(off, c.offCalls);
    EXPECT_EQ(unsupported, c.unsupportedCalls);
    EXPECT_EQ(unauthorized, c.unauthorizedCalls);
    EXPECT_EQ(scan.scaning(), c.state == BleAdapterState::PoweredOn);
    EXPECT_EQ(events.found.size(), c.state == BleAdapterState::PoweredOn ? 1 : 0);
}

TEST_P(NSQORVAScanAdapterTest, CheckReportsTheAdapterStatus)
{
    const AdapterCase& c = GetParam();
    SimulatedAmplifierAir air({}, c.state);
    std::vector<qint64> statuses;
    EXPECT_TRUE(NSCheckDeviceBluetooth::checkDeviceBluetoothStatus([&](qint64 s) { statuses.push_back(s); }));
    ASSERT_TRUE(waitUntil([&] { return !statuses.empty(); }));
    EXPECT_EQ(statuses.front(), c.checkStatus);
    NSCheckDeviceBluetooth::shared().stop_check();
    EXPECT_EQ(NSCheckDeviceBluetooth::shared().manager(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    States, NSQORVAScanAdapterTest,
    ::testing::Values(AdapterCase {"PoweredOn", BleAdapterState::PoweredOn, 0, 0, 0, 3},
                      AdapterCase {"PoweredOff", BleAdapterState::PoweredOff, 1, 0, 0, 0},
                      AdapterCase {"Unsupported", BleAdapterState::Unsupported, 0, 1, 0, 1},
                      AdapterCase {"Unauthorized", BleAdapterState::Unauthorized, 0, 0, 1, 2},
                      AdapterCase {"Resetting", BleAdapterState::Resetting, 0, 0, 0, 3}),
    [](const ::testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
