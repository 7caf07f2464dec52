/*
 * Drives a simulated amplifier through the central and peripheral interfaces and checks what comes
 * back to the host. A test builds the pair with makeCentral(), then discovers, connects and writes
 * commands or credits; the answers arrive asynchronously in the shared event recorder. For that
 * reason the tests wait for a recorded event or a state before they check it. Where nothing should
 * happen, they pause for a fixed time and check that the record has not grown. The data source
 * counts upwards, so a lost or repeated byte would show in the stream.
 */
#include "platform/ble/AmplifierGatt.h"
#include "platform/ble/SimulatedAmplifier.h"
#include "platform/ble/SimulatedBleCentral.h"
#include "tests/platform/ble/BleEventRecorder.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

namespace gatt = amplifier_gatt;
using test::BleEventRecorder;
using test::waitUntil;

// Must stay above the characteristics: objects at namespace scope are initialized in the order of
// their definition, and the four below copy this string.
const QString kService = QString::fromLatin1(gatt::kServiceUuid);
const BleCharacteristic kCommand {kService, QString::fromLatin1(gatt::kCommandUuid)};
const BleCharacteristic kData {kService, QString::fromLatin1(gatt::kDataUuid)};
const BleCharacteristic kHostCredits {kService, QString::fromLatin1(gatt::kHostCreditsUuid)};
const BleCharacteristic kDeviceCredits {kService, QString::fromLatin1(gatt::kDeviceCreditsUuid)};

// Packs a command into four bytes: 0x3A, the code, and the checksum in the low bits. For code 0x41
// the number is 0x3A41007B, whose hex text becomes the bytes 3a 41 00 7b. The leading 3 keeps the
// text at eight digits, so no byte is lost to a dropped zero.
QByteArray command(std::uint8_t code)
{
    return QByteArray::fromHex(QByteArray::number(0x3A00'0000u | code << 16 | gatt::commandChecksum(code), 16));
}

// Answers the rate request with a rate record of 500 and streams the bytes 0, 1, 2, ... 255, 0, ...
SimulatedAmplifier::Source countingSource()
{
    // Held by pointer so that copies of the lambda go on with one sequence; the 8-bit counter
    // wraps from 255 to 0 by itself.
    auto next = std::make_shared<std::uint8_t>(0);
    return {[](std::uint8_t code) {
                // fromHex() skips the spaces, which only group the digits; 0x01f4 is the 500. Any
                // other code gets an empty answer.
                return code == gatt::kCommandRequestRate ? QByteArray::fromHex("3e41 02 01f4") : QByteArray();
            },
            [next](std::size_t count) {
                QByteArray bytes;
                for (std::size_t i = 0; i < count; ++i)
                    bytes.append(static_cast<char>((*next)++));
                return bytes;
            }};
}

class SimulatedBleCentralTest : public ::testing::Test {
protected:
    void SetUp() override { test::qtApp(); }

    void makeCentral(SimulatedAmplifier::Settings settings = {},
                     BleAdapterState state = BleAdapterState::PoweredOn)
    {
        // Each call makes a new amplifier with its own source, so the byte count starts again at
        // 0.
        amplifier = std::make_shared<SimulatedAmplifier>(settings, countingSource());
        central = SimulatedBleCentral::create(&events, {amplifier}, state);
    }

    // Leaves the scan running. The delegate is set before any connection is made, so that the
    // peripheral's later reports reach the recorder.
    std::shared_ptr<BlePeripheral> discover()
    {
        central->scanForPeripherals({kService});
        EXPECT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.lastPeripheral != nullptr; }); }));
        auto peripheral = events.read([](auto& e) { return e.lastPeripheral; });
        peripheral->setDelegate(&events);
        return peripheral;
    }

    // Needs a recorder that has counted no connection yet, since it waits for exactly one. Both
    // subscriptions come before the grant because the amplifier answers the grant on
    // kDeviceCredits. The writes are not waited for; callers wait for their effect.
    std::shared_ptr<BlePeripheral> connectAndGrant(std::uint8_t credits)
    {
        auto peripheral = discover();
        central->connectPeripheral(peripheral);
        EXPECT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.connects == 1; }); }));
        peripheral->setNotifyValue(true, kDeviceCredits);
        peripheral->setNotifyValue(true, kData);
        peripheral->writeValue(QByteArray(1, static_cast<char>(credits)), kHostCredits, BleWriteType::WithResponse);
        return peripheral;
    }

    int dataValues() const
    {
        // Credit answers are recorded in the same list, so only values from the data
        // characteristic are counted.
        return events.read([](auto& e) {
            return int(std::count_if(e.values.begin(), e.values.end(),
                                     [](auto& v) { return v.characteristicUuid == kData.uuid; }));
        });
    }

    // Declared before the central, and so destroyed after it: the central is given a plain pointer
    // to this recorder.
    BleEventRecorder events;
    std::shared_ptr<SimulatedAmplifier> amplifier;
    std::shared_ptr<SimulatedBleCentral> central;
};

TEST_F(SimulatedBleCentralTest, ReportsAdapterStateAtStart)
{
    makeCentral();
    ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return !e.states.empty(); }); }));
    EXPECT_EQ(events.read([](auto& e) { return e.states.front(); }), BleAdapterState::PoweredOn);
}

TEST_F(SimulatedBleCentralTest, AdvertisesNameAndServiceRepeatedly)
{
    makeCentral();
    discover();
    ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.advertisements.size() >= 3; }); }));
    const auto advertisement = events.read([](auto& e) { return e.advertisements.front(); });
    EXPECT_EQ(advertisement.localName, "QORVA12345");
    EXPECT_EQ(advertisement.serviceUuids, QStringList {"FEFB"});
    EXPECT_EQ(events.read([](auto& e) { return e.lastPeripheral->name(); }), "QORVA12345");
}

TEST_F(SimulatedBleCentralTest, ScanForOtherServiceFindsNothing)
{
    makeCentral();
    central->scanForPeripherals({"180D"});
    // The condition is never true, so this is a plain pause that gives a wrong advertisement time
    // to arrive.
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(events.read([](auto& e) { return e.advertisements.empty(); }));
}

TEST_F(SimulatedBleCentralTest, PoweredOffAdapterRefusesScanAndConnect)
{
    makeCentral({}, BleAdapterState::PoweredOff);
    // An empty filter does not exclude any service, so the silence has to come from the adapter's
    // state.
    central->scanForPeripherals({});
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(central->isScanning());
    EXPECT_TRUE(events.read([](auto& e) { return e.advertisements.empty(); }));
}

TEST_F(SimulatedBleCentralTest, RefusedConnectionIsReportedAsFailure)
{
    makeCentral();
    // The amplifier still advertises, so discover() succeeds and only the connection is refused.
    amplifier->setConnectable(false);
    central->connectPeripheral(discover());
    ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.failures.size() == 1; }); }));
    EXPECT_EQ(events.read([](auto& e) { return e.connects; }), 0);
}

TEST_F(SimulatedBleCentralTest, DiscoversTheAmplifierServiceAndItsFourCharacteristics)
{
    makeCentral();
    auto peripheral = discover();
    central->connectPeripheral(peripheral);
    ASSERT_TRUE(waitUntil([&] { return peripheral->state() == BlePeripheralState::Connected; }));
    peripheral->discoverServices();
    ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.servicesReported; }); }));
    EXPECT_EQ(events.read([](auto& e) { return e.services; }), QStringList {"FEFB"});
    peripheral->discoverCharacteristics(kService);
    ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.characteristics.size() == 4; }); }));
    const auto found = events.read([](auto& e) { return e.characteristics; });
    // Vector equality makes the order of the characteristics part of the check.
    EXPECT_EQ(found, (std::vector<BleCharacteristic> {kCommand, kData, kHostCredits, kDeviceCredits}));
}

TEST_F(SimulatedBleCentralTest, FailingServiceDiscoveryReportsAnError)
{
    makeCentral();
    amplifier->setFailsServiceDiscovery(true);
    auto peripheral = discover();
    central->connectPeripheral(peripheral);
    ASSERT_TRUE(waitUntil([&] { return peripheral->state() == BlePeripheralState::Connected; }));
    peripheral->discoverServices();
    // The flag is set whether discovery works or fails; only the recorded error tells the two
    // apart.
    ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.servicesReported; }); }));
    EXPECT_TRUE(events.read([](auto& e) { return e.serviceError.has_value(); }));
}

TEST_F(SimulatedBleCentralTest, FirstCreditGrantIsAnsweredWithTheCreditCode)
{
    makeCentral();
    connectAndGrant(0xFF);
    ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return !e.values.empty(); }); }));
    const auto first = events.read([](auto& e) { return e.values.front(); });
    EXPECT_EQ(first.characteristicUuid, kDeviceCredits.uuid);
    EXPECT_EQ(first.value, QByteArray::fromHex("19"));
    // The credit answer itself costs nothing: all 255 granted credits are left.
    EXPECT_EQ(amplifier->credits(), 0xFF);
}

TEST_F(SimulatedBleCentralTest, RequestIsAnsweredWithItsHeaderRecord)
{
    makeCentral();
    auto peripheral = connectAndGrant(0xFF);
    // Pins the bytes the helper builds, so that a wrong checksum shows here and not as a missing
    // answer below.
    EXPECT_EQ(command(gatt::kCommandRequestRate), QByteArray::fromHex("3a41007b"));
    peripheral->writeValue(command(gatt::kCommandRequestRate), kCommand, BleWriteType::WithoutResponse);
    ASSERT_TRUE(waitUntil([&] { return dataValues() == 1; }));
    EXPECT_EQ(events.read([](auto& e) { return e.values.back().value; }), QByteArray::fromHex("3e410201f4"));
    // One data notification spends one credit: 255 - 1 = 254, or 0xFE.
    EXPECT_EQ(amplifier->credits(), 0xFE);
}

TEST_F(SimulatedBleCentralTest, MalformedCommandIsIgnored)
{
    makeCentral();
    auto peripheral = connectAndGrant(0xFF);
    // The first command has the right length but a checksum of 0 in place of 0x7b; the second is
    // three bytes long instead of four.
    peripheral->writeValue(QByteArray::fromHex("3a410000"), kCommand, BleWriteType::WithoutResponse);
    peripheral->writeValue(QByteArray::fromHex("3a5300"), kCommand, BleWriteType::WithoutResponse);
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(dataValues(), 0);
    EXPECT_FALSE(amplifier->isCollecting());
}

TEST_F(SimulatedBleCentralTest, StreamsAtTheSetRateWhileCollecting)
{
    SimulatedAmplifier::Settings settings;
    // 10,000 bytes a second in notifications of 100 bytes make 100 a second, so 50 values take
    // about half a second and stay well within the 255 credits.
    settings.bytesPerSecond = 10'000;
    settings.notificationSize = 100;
    makeCentral(settings);
    auto peripheral = connectAndGrant(0xFF);
    peripheral->writeValue(command(gatt::kCommandCollectStart), kCommand, BleWriteType::WithoutResponse);
    ASSERT_TRUE(waitUntil([&] { return dataValues() >= 50; }));
    peripheral->writeValue(command(gatt::kCommandCollectStop), kCommand, BleWriteType::WithoutResponse);
    ASSERT_TRUE(waitUntil([&] { return !amplifier->isCollecting(); }));
    // Index 0 holds the credit answer and index 1 the bytes 0 to 99, so index 2 must begin at 100.
    const QByteArray second = events.read([](auto& e) { return e.values.at(2).value; });
    ASSERT_EQ(second.size(), 100);
    EXPECT_EQ(static_cast<std::uint8_t>(second.at(0)), 100) << "the stream goes on where it left off";
    // Counted only once collecting has ended, so that no notification still due can raise the
    // number.
    const int stopped = dataValues();
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(dataValues(), stopped);
}

TEST_F(SimulatedBleCentralTest, StreamStallsWhenTheHostGrantsNoMoreCredits)
{
    SimulatedAmplifier::Settings settings;
    settings.bytesPerSecond = 20'000;
    settings.notificationSize = 100;
    makeCentral(settings);
    auto peripheral = connectAndGrant(5);
    peripheral->writeValue(command(gatt::kCommandCollectStart), kCommand, BleWriteType::WithoutResponse);
    ASSERT_TRUE(waitUntil([&] { return dataValues() == 5; }));
    // At 200 notifications a second this pause would let about 40 more through; the count stays at
    // 5 because the credits are used up.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(dataValues(), 5);
    // Three more credits bring the total to 5 + 3 = 8 without another start command: the stall did
    // not end the collection.
    peripheral->writeValue(QByteArray::fromHex("03"), kHostCredits, BleWriteType::WithResponse);
    ASSERT_TRUE(waitUntil([&] { return dataValues() == 8; }));
}

TEST_F(SimulatedBleCentralTest, LinkEndsAreReportedWithOrWithoutError)
{
    struct Case {
        const char* name;
        bool dropped;
    };
    for (const Case& c : {Case {"cancelled by the host", false}, Case {"dropped by the amplifier", true}}) {
        SCOPED_TRACE(c.name);
        makeCentral();
        auto peripheral = connectAndGrant(0xFF);
        if (c.dropped)
            amplifier->dropLink();
        else
            central->cancelPeripheralConnection(peripheral);
        ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return !e.disconnects.empty(); }); }));
        EXPECT_EQ(events.read([](auto& e) { return e.disconnects.back().has_value(); }), c.dropped);
        EXPECT_EQ(peripheral->state(), BlePeripheralState::Disconnected);
        // The central goes first, then the record is cleared. Old entries would satisfy the waits
        // in discover() and connectAndGrant() at once, and the second case would run on the first
        // case's peripheral.
        central.reset();
        events.reset();
    }
}

TEST_F(SimulatedBleCentralTest, AdapterSwitchedOffEndsTheLinkWithAnError)
{
    makeCentral();
    connectAndGrant(0xFF);
    central->setAdapterState(BleAdapterState::PoweredOff);
    ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.disconnects.size() == 1; }); }));
    EXPECT_TRUE(events.read([](auto& e) { return e.disconnects.front().has_value(); }));
    // Read without a wait of its own, so the test relies on the state change being recorded no
    // later than the disconnect.
    EXPECT_EQ(events.read([](auto& e) { return e.states.back(); }), BleAdapterState::PoweredOff);
}

} // namespace
} // namespace corvana
