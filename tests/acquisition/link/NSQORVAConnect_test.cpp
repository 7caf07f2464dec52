/*
 * Drives NSQORVAConnect from connect to disconnect against a simulated amplifier on a simulated
 * radio, and checks both what the host side reports and what the amplifier received. The fixture
 * builds the amplifier from an editable stream, finds it by scanning, lends the scan's manager and
 * queue to the connection and then connects. Callbacks and delegate events are recorded in the
 * fixture, and the tests wait on those records instead of on fixed delays. Order matters: settings
 * and reply source are adjusted before the amplifier is built, and the connection has to be
 * prepared before it accepts a connect. The parameterised suites reuse the same steps for credit
 * codes, electrode states, link faults, wrong GATT layouts and refused arguments.
 */
#include "acquisition/link/NSQORVAConnect.h"
#include "acquisition/link/NSQORVAScan.h"
#include "acquisition/link/SimulatedAmplifierStream.h"
#include "platform/ble/AmplifierGatt.h"
#include "platform/ble/SimulatedSensor.h"
#include "tests/acquisition/link/QtPrinters.h"
#include "tests/acquisition/link/SimulatedAmplifierAir.h"
#include "tests/support/LogWatch.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace corvana {
namespace {

namespace gatt = amplifier_gatt;
using test::SimulatedAmplifierAir;
using test::waitUntil;

// An upper bound for slow machines, not an expected duration: a wait ends as soon as its condition
// holds.
constexpr int kLinkTimeoutMs = test::kDefaultWaitMs;
// Constant leads so that decoded values can be checked: I 1000 µV, II 1500 µV, V1..V6 100..600 µV.
constexpr int kLeadI = 1000;
constexpr int kLeadII = 1500;
constexpr std::array<int, 6> kChest {100, 200, 300, 400, 500, 600};
// One converter count of the default stream: (2400 mV * 1000 / gain 240) / 2^11 ≈ 4.9 µV.
constexpr int kToleranceMicrovolts = 10;

QByteArray frame(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The commands that initialise the amplifier, in the order they are sent.
std::vector<QByteArray> initialisationCommands()
{
    // The first frame is the same one that collect_stop is expected to send, so finding it among
    // the writes does not by itself prove that a collection was stopped.
    return {frame("3a51008b"), frame("3a60009a"), frame("3a40007a"), frame("3a41007b"),
            frame("3a42007c"), frame("3a44007e"), frame("3a45007f")};
}

// Records what the connection delivers on the Bluetooth queue.
class DataEvents : public zkECGVeltroBleDelegate {
public:
    using LeadFlags = std::array<bool, 12>;

    // The clock starts with the fixture, so the recorded times are comparable with each other and
    // with a later data.clock.elapsed(), but not with the amplifier's own atMs.
    DataEvents() { clock.start(); }

    void dataReceivedWithData(const EcgBatch& batch) override
    {
        // The test thread reads these vectors while the Bluetooth queue appends to them. The batch
        // and its time are pushed under one lock, so index k in both vectors always belongs to the
        // same batch.
        std::scoped_lock lock(mutex);
        batches.push_back(batch);
        batchAtMs.push_back(clock.elapsed());
    }
    void leadsConnectivityStatusUpdatedWithI(bool I, bool II, bool III, bool aVR, bool aVL, bool aVF, bool V1,
                                             bool V2, bool V3, bool V4, bool V5, bool V6) override
    {
        std::scoped_lock lock(mutex);
        flags.push_back({I, II, III, aVR, aVL, aVF, V1, V2, V3, V4, V5, V6});
        flagsAtMs.push_back(clock.elapsed());
    }

    void dataErrorDetectedWithError(const DecoderError& error) override
    {
        std::scoped_lock lock(mutex);
        errorCodes.push_back(error.code);
    }

    // Runs the given function under the lock and returns its result by value, so what a test gets
    // is a copy that later deliveries cannot change. The mutex is not recursive: the function
    // passed in must not call read() again, nor batchCount(), which uses it.
    template <typename Read>
    auto read(Read read)
    {
        std::scoped_lock lock(mutex);
        return read(*this);
    }

    std::mutex mutex;
    QElapsedTimer clock;
    std::vector<EcgBatch> batches;
    std::vector<qint64> batchAtMs;
    std::vector<LeadFlags> flags;
    std::vector<qint64> flagsAtMs;
    std::vector<int> errorCodes;
};

class NSQORVAConnectTest : public ::testing::Test {
protected:

    // The amplifier "QORVA12345" streaming the constant leads; tweak changes its radio settings.
    void makeAmplifier(const std::function<void(SimulatedAmplifier::Settings&)>& tweak = {},
                       const std::function<void(SimulatedAmplifier::Source&)>& tweakSource = {})
    {
        stream = std::make_shared<SimulatedAmplifierStream>();
        // The source ignores the set number and returns the same eight channels each time, so a
        // decoded value can be checked in any batch without aligning it to a position in the
        // stream.
        stream->edit([](AmplifierStreamGenerator& generator) {
            const auto channels = AmplifierStreamGenerator::channelsFromLeads(kLeadI, kLeadII, kChest);
            generator.setSource([channels](int64_t, std::array<int, 8>& microvolts) { microvolts = channels; });
        });
        // settings and source are local copies that the tweaks may change. They must run before
        // the amplifier is constructed from them; the stream stays reachable through the fixture
        // for edits made later.
        auto settings = stream->amplifierSettings(QStringLiteral("QORVA12345"));
        if (tweak)
            tweak(settings);
        auto source = stream->source();
        if (tweakSource)
            tweakSource(source);
        amplifier = std::make_shared<SimulatedAmplifier>(settings, source);
        // Puts the amplifier on the air, replacing whatever was there before. Scanning finds
        // nothing until this has run.
        air.emplace(std::vector {amplifier});
    }

    std::shared_ptr<NSQORVADevice> findDevice()
    {
        scan.start_scan();
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
        // cannot be used in a function that returns a device. If the name never turns up, the
        // result is null.
        EXPECT_TRUE(waitUntil([&] { return scan.getQORVADeviceWithName("QORVA12345") != nullptr; }));
        auto device = scan.getQORVADeviceWithName("QORVA12345");
        scan.stop_scan();
        return device;
    }

    // The scan's manager and queue are shared with the connection, so it works on the same radio
    // that found the device. The delegate is a plain pointer to the fixture's data, which has to
    // outlive the connection.
    void prepare(NSQORVAConnect& c)
    {
        c.setManager(scan.manager());
        c.setCurrentQueue(scan.currentQueue());
        c.setDelegate(&data);
    }

    bool connect(NSQORVAConnect& c, const std::shared_ptr<NSQORVADevice>& d)
    {
        // A true result means that the attempt was accepted, not that a link exists. Later
        // failures arrive through the last callback, which is why the tests for broken links still
        // assert true here and then wait on linkErrors.
        return c.connect(
            d, [this] { ++readyCalls; }, [this](qint64 step) { progress.push_back(step); },
            [this](const BleError& error) { linkErrors.push_back(error.message); });
    }

    // Found, connected and ready.
    void link()
    {
        // The ASSERTs below return from this helper and not from the test that calls it, which is
        // also why it has to be void.
        makeAmplifier();
        device = findDevice();
        prepare(connection);
        ASSERT_TRUE(connect(connection, device));
        ASSERT_TRUE(waitUntil([&] { return readyCalls == 1; }, kLinkTimeoutMs));
    }

    // Picks the command writes out of everything the amplifier received, in order, leaving out the
    // credit grants. The amplifier keeps its writes across links, so a second connection adds to
    // the same list. It needs makeAmplifier to have run.
    std::vector<QByteArray> commandsSent() const
    {
        std::vector<QByteArray> commands;
        for (const auto& write : amplifier->writes()) {
            if (write.characteristicUuid == QLatin1String(gatt::kCommandUuid))
                commands.push_back(write.value);
        }
        return commands;
    }

    std::size_t batchCount() { return data.read([](DataEvents& e) { return e.batches.size(); }); }

    // The application comes before the Qt objects below.
    QApplication& app = test::qtApp();
    std::shared_ptr<SimulatedAmplifierStream> stream;
    std::shared_ptr<SimulatedAmplifier> amplifier;
    std::optional<SimulatedAmplifierAir> air;
    NSQORVAScan scan;
    DataEvents data;
    std::shared_ptr<NSQORVADevice> device;
    int readyCalls = 0;
    std::vector<qint64> progress;
    std::vector<QString> linkErrors;
    // Declared last so that it is destroyed first: the delegate, the scan with its manager, and
    // the air it may still refer to are all alive while it shuts down.
    NSQORVAConnect connection;
};

TEST_F(NSQORVAConnectTest, InitialisesTheAmplifierAndReportsReady)
{
    link();
    // Step 3 marks the arrival of the credit code and step 4 readiness; other tests rely on both
    // numbers. Step 5 appears when the amplifier has to be asked again, so it must be absent from
    // a smooth start.
    EXPECT_EQ(progress, (std::vector<qint64> {0, 1, 2, 2, 2, 2, 3, 4}));
    EXPECT_TRUE(device->isReady());
    EXPECT_EQ(device->rate(), 500);
    EXPECT_EQ(device->deviceId(), "AB010203040506300");
    EXPECT_TRUE(linkErrors.empty());
    EXPECT_EQ(connection.credits_num(), NSQORVAConnect::kFullCredits - 5) << "one credit per header record";

    const auto writes = amplifier->writes();
    ASSERT_FALSE(writes.empty());
    // The grant has to come first: the amplifier may send data notifications only against credits,
    // and the credit code that triggers the commands follows this write. The byte ff grants 255.
    EXPECT_EQ(writes.front().characteristicUuid, QLatin1String(gatt::kHostCreditsUuid));
    EXPECT_EQ(writes.front().value, frame("ff"));
    EXPECT_EQ(writes.front().type, BleWriteType::WithResponse);
    EXPECT_EQ(commandsSent(), initialisationCommands());

    // Scheduled 10 ms to 600 ms after the credit code, which follows the first grant.
    const std::array<qint64, 7> scheduledMs {10, 100, 200, 300, 400, 500, 600};
    std::size_t command = 0;
    for (const auto& write : writes) {
        if (write.characteristicUuid != QLatin1String(gatt::kCommandUuid))
            continue;
        EXPECT_EQ(write.type, BleWriteType::WithoutResponse);
        // Stops the test before an eighth command could index past the seven scheduled times.
        ASSERT_LT(command, scheduledMs.size());
        // Only the lower bound is checked, since a busy machine may send late but must not send
        // early. Measuring from the grant is sound because the credit code comes after it: a
        // command due 100 ms after the code is at least 100 ms after the grant.
        EXPECT_GE(write.atMs - writes.front().atMs, scheduledMs[command]) << "command " << command;
        ++command;
    }
}

struct CreditCodeCase {
    const char* label;
    std::uint8_t code;
    bool initialises;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the struct's
// namespace. Without it a failing case would be printed as raw bytes.
void PrintTo(const CreditCodeCase& c, std::ostream* os)
{
    *os << c.label;
}

// Inherits the fixture together with the parameter interface, so TEST_P bodies can use the same
// helpers and members as the plain tests.
class NSQORVAConnectCreditCodeTest : public NSQORVAConnectTest, public ::testing::WithParamInterface<CreditCodeCase> { };

TEST_P(NSQORVAConnectCreditCodeTest, OnlyTheReadyCodesStartTheInitialisation)
{
    makeAmplifier([](SimulatedAmplifier::Settings& s) { s.creditCode = GetParam().code; });
    device = findDevice();
    prepare(connection);
    ASSERT_TRUE(connect(connection, device));
    if (GetParam().initialises) {
        ASSERT_TRUE(waitUntil([&] { return readyCalls == 1; }, kLinkTimeoutMs)) << "never ready";
    } else {
        // Waiting for step 3 first makes the negative result meaningful: without it, a link that
        // was merely slow would look like one that rightly sent nothing.
        ASSERT_TRUE(waitUntil([&] { return std::count(progress.begin(), progress.end(), 3) > 0; }, kLinkTimeoutMs))
            << "the credit code never came";
        // The initialisation would have begun within 600 ms of the credit code.
        EXPECT_FALSE(waitUntil([&] { return readyCalls > 0; }, 1000)) << "ready after a code that is not";
    }
    // Readiness alone would not show a partly sent initialisation, so the commands are counted
    // too: either the full seven or none.
    EXPECT_EQ(commandsSent().size(), GetParam().initialises ? 7u : 0u);
    EXPECT_EQ(progress.back(), GetParam().initialises ? 4 : 3);
}

// The label becomes part of the test name, so it must be unique within the suite and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Codes, NSQORVAConnectCreditCodeTest,
    ::testing::Values(CreditCodeCase {"Ready19", 0x19, true}, CreditCodeCase {"Ready8E", 0x8E, true},
                      CreditCodeCase {"Reload15", 0x15, false}, CreditCodeCase {"Other42", 0x42, false}),
    [](const ::testing::TestParamInfo<CreditCodeCase>& info) { return std::string(info.param.label); });

TEST_F(NSQORVAConnectTest, AmplifierThatNeverGetsReadyIsAskedAgainEveryFiveSeconds)
{
    // This amplifier never tells its gain, so its header is never complete.
    makeAmplifier({}, [](SimulatedAmplifier::Source& source) {
        // The init-capture copies the old reply function before the assignment replaces it.
        // Calling source.reply from inside the new lambda instead would not reach the original
        // behaviour. An empty reply leaves the gain request unanswered, while the other codes are
        // still answered as usual.
        source.reply = [reply = source.reply](std::uint8_t code) {
            return code == gatt::kCommandRequestAmp ? QByteArray() : reply(code);
        };
    });
    device = findDevice();
    prepare(connection);
    ASSERT_TRUE(connect(connection, device));
    // The link comes up in a loaded machine's time; only the asking again is timed.
    ASSERT_TRUE(waitUntil([&] { return commandsSent().size() >= 7; }, kLinkTimeoutMs)) << "never asked at all";
    // Seven commands from the first round and seven from the repeat make 14. Two check intervals
    // are allowed, because the repeat starts at a ready check and its commands are then spread
    // over 600 ms.
    ASSERT_TRUE(waitUntil([&] { return commandsSent().size() == 14; }, 2 * NSQORVAConnect::kReadyCheckIntervalMs))
        << "not asked again within two ready checks";
    EXPECT_EQ(progress.back(), 5);
    EXPECT_EQ(readyCalls, 0);
    EXPECT_FALSE(device->isReady());
}

TEST_F(NSQORVAConnectTest, CollectionDeliversTwelveLeadBatchesWithTheSentValues)
{
    // With the filters off, the decoded samples can be held directly against the constants that
    // were sent.
    connection.setOnFilter(false);
    link();
    connection.collect_start();
    ASSERT_TRUE(waitUntil([&] { return batchCount() >= 3; }, kLinkTimeoutMs));
    EXPECT_TRUE(connection.collecting());
    EXPECT_TRUE(amplifier->isCollecting());

    const EcgBatch batch = data.read([](DataEvents& e) { return e.batches.back(); });
    const std::array<int, 12> expected {kLeadI, kLeadII, kLeadII - kLeadI, -(kLeadI + kLeadII) / 2,
                                        kLeadI - kLeadII / 2, kLeadII - kLeadI / 2, kChest[0], kChest[1],
                                        kChest[2], kChest[3], kChest[4], kChest[5]};
    for (std::size_t lead = 0; lead < batch.size(); ++lead) {
        // 40 samples at 500 a second make 80 ms of signal per batch.
        ASSERT_EQ(batch[lead].size(), 40u) << "lead " << lead;
        for (int16_t value : batch[lead])
            EXPECT_NEAR(value, expected[lead], kToleranceMicrovolts) << "lead " << lead;
    }

    connection.collect_stop();
    EXPECT_FALSE(connection.collecting());
    // The host's own flag drops at once, but the stop command still has to travel to the
    // amplifier, so its state is waited for.
    ASSERT_TRUE(waitUntil([&] { return !amplifier->isCollecting(); }));
    EXPECT_EQ(commandsSent().back(), frame("3a51008b"));
}

TEST_F(NSQORVAConnectTest, BatchesOfTheSkipWindowAreDropped)
{
    link();
    // Taken before collect_start, so the measured gap can only be longer than the real one and the
    // check for at least 1500 ms cannot fail through timing of the test itself.
    const qint64 startAtMs = data.clock.elapsed();
    connection.collect_start();
    ASSERT_TRUE(waitUntil([&] { return batchCount() >= 1; }, kLinkTimeoutMs));
    const auto [firstBatchAtMs, firstFlagsAtMs] =
        data.read([](DataEvents& e) { return std::pair(e.batchAtMs.front(), e.flagsAtMs.front()); });
    EXPECT_GE(firstBatchAtMs - startAtMs, 1500);
    // Lead flags come from the same packages as the batches. Having them earlier shows that the
    // window withholds batches from the delegate and does not stop the decoding.
    EXPECT_LT(firstFlagsAtMs, firstBatchAtMs) << "packages are decoded during the window";
    EXPECT_FALSE(connection.skippingBuffer());
}

TEST_F(NSQORVAConnectTest, CreditsAreToppedUpBy223AtEvery223rdNotification)
{
    // 20-byte notifications, as on a link with the smallest MTU: 300 a second.
    makeAmplifier([](SimulatedAmplifier::Settings& s) { s.notificationSize = 20; });
    device = findDevice();
    prepare(connection);
    ASSERT_TRUE(connect(connection, device));
    ASSERT_TRUE(waitUntil([&] { return readyCalls == 1; }, kLinkTimeoutMs));
    connection.collect_start();
    // The third grant is due at 224 + 2 * 223 = 670 notifications, so the wait runs past that
    // point before the writes are examined.
    ASSERT_TRUE(waitUntil([&] { return amplifier->dataNotificationsSent() > 224 + 2 * 223; }, kLinkTimeoutMs));

    std::vector<qint64> grantsAt;
    for (const auto& write : amplifier->writes()) {
        // The byte df is 223, which tells the top-ups from the initial ff grant on the same
        // characteristic.
        if (write.characteristicUuid == QLatin1String(gatt::kHostCreditsUuid) && write.value == frame("df"))
            grantsAt.push_back(write.dataNotificationsSent);
    }
    ASSERT_GE(grantsAt.size(), 3u);
    // The first grant gives 255 credits. After 224 notifications 31 are left, the top-up raises
    // that to 254, and another 223 notifications bring it back to 31. The expected counts are
    // therefore 224, 447, 670 and so on, with the same reserve each time.
    for (std::size_t k = 0; k < grantsAt.size(); ++k)
        EXPECT_EQ(grantsAt[k], 224 + 223 * qint64(k)) << "grant " << k;
    EXPECT_GT(amplifier->credits(), 0) << "the amplifier never ran dry";
}

struct LeadCase {
    const char* label;
    std::uint8_t status; // bit 7 cr, bit 6 cl, bits 5..0 c1..c6; 1 = off
    DataEvents::LeadFlags connected;
};

void PrintTo(const LeadCase& c, std::ostream* os)
{
    *os << c.label;
}

class NSQORVAConnectLeadTest : public NSQORVAConnectTest, public ::testing::WithParamInterface<LeadCase> { };

TEST_P(NSQORVAConnectLeadTest, ElectrodeFlagsBecomeLeadFlags)
{
    makeAmplifier();
    // Set on the stream before the link is made, so the flags carry this status from the first
    // package on and any recorded entry would do.
    stream->edit([](AmplifierStreamGenerator& generator) { generator.setLeadStatus(GetParam().status); });
    device = findDevice();
    prepare(connection);
    ASSERT_TRUE(connect(connection, device));
    ASSERT_TRUE(waitUntil([&] { return readyCalls == 1; }, kLinkTimeoutMs));
    connection.collect_start();
    ASSERT_TRUE(waitUntil([&] { return data.read([](DataEvents& e) { return !e.flags.empty(); }); }, kLinkTimeoutMs));
    EXPECT_EQ(data.read([](DataEvents& e) { return e.flags.back(); }), GetParam().connected);
}

constexpr bool T = true;
constexpr bool F = false;
// In V1AndV6Off, 0x21 is binary 100001: bit 5 is c1 and clears V1, bit 0 is c6 and clears V6.
// BothArmsOff is more than the two single-arm rows put together, since aVF is lost only when both
// arm bits are set.
INSTANTIATE_TEST_SUITE_P(
    Electrodes, NSQORVAConnectLeadTest,
    ::testing::Values(LeadCase {"AllOn", 0x00, {T, T, T, T, T, T, T, T, T, T, T, T}},
                      LeadCase {"RightArmOff", 0x80, {T, F, T, F, T, T, T, T, T, T, T, T}},
                      LeadCase {"LeftArmOff", 0x40, {F, T, F, T, F, T, T, T, T, T, T, T}},
                      LeadCase {"BothArmsOff", 0xC0, {F, F, F, F, F, F, T, T, T, T, T, T}},
                      LeadCase {"V1AndV6Off", 0x21, {T, T, T, T, T, T, F, T, T, T, T, F}}),
    [](const ::testing::TestParamInfo<LeadCase>& info) { return std::string(info.param.label); });

TEST_F(NSQORVAConnectTest, BrokenPackageIsReportedAndTheStreamGoesOn)
{
    link();
    connection.collect_start();
    ASSERT_TRUE(waitUntil([&] { return batchCount() >= 1; }, kLinkTimeoutMs));
    // Injected only after a first batch has arrived, so the decoder meets the fault in a running
    // stream and not at its start.
    stream->edit([](AmplifierStreamGenerator& generator) { generator.injectFault(StreamFault::BrokenIndex); });
    ASSERT_TRUE(waitUntil([&] { return data.read([](DataEvents& e) { return !e.errorCodes.empty(); }); },
                          kLinkTimeoutMs));
    // Comparing the whole vector also proves that one broken package yields exactly one error. It
    // goes to the data delegate; linkErrors stays empty because the link itself is unharmed.
    EXPECT_EQ(data.read([](DataEvents& e) { return e.errorCodes; }), std::vector<int> {kPackageIndexBrokenCode});
    const std::size_t batches = batchCount();
    EXPECT_TRUE(waitUntil([&] { return batchCount() > batches + 2; }, kLinkTimeoutMs));
    EXPECT_TRUE(linkErrors.empty());
}

TEST_F(NSQORVAConnectTest, AmplifierLostMidStreamEndsInTheErrorCallback)
{
    link();
    connection.collect_start();
    ASSERT_TRUE(waitUntil([&] { return batchCount() >= 1; }, kLinkTimeoutMs));
    amplifier->dropLink();
    ASSERT_TRUE(waitUntil([&] { return linkErrors.size() == 1; }, kLinkTimeoutMs));
    EXPECT_EQ(device->peripheral()->state(), BlePeripheralState::Disconnected);
    const std::size_t batches = batchCount();
    // A condition that is never true lets the full 300 ms pass. Were the stream still running, at
    // 80 ms a batch about three more would show up in that time.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(batchCount(), batches);
}

TEST_F(NSQORVAConnectTest, HostDisconnectCallsItsCallbackWithoutError)
{
    link();
    std::vector<BleOptionalError> ends;
    // An end requested by the host goes to this callback with an empty error, and the error
    // callback given to connect stays silent. Code that waits for the end of a link must therefore
    // know which side ended it.
    connection.disConnectWith([&](const BleOptionalError& error) { ends.push_back(error); });
    ASSERT_TRUE(waitUntil([&] { return ends.size() == 1; }, kLinkTimeoutMs));
    EXPECT_FALSE(ends.front().has_value());
    EXPECT_TRUE(linkErrors.empty());
    EXPECT_EQ(device->peripheral()->state(), BlePeripheralState::Disconnected);
}

struct FailureCase {
    const char* label;
    std::function<void(SimulatedAmplifier&)> fault;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.label;
}

class NSQORVAConnectFailureTest : public NSQORVAConnectTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(NSQORVAConnectFailureTest, LinkThatCannotBeMadeIsReported)
{
    makeAmplifier();
    device = findDevice();
    // Applied after the scan and before the connect, so the amplifier is still found normally and
    // the fault hits the link set-up alone.
    GetParam().fault(*amplifier);
    prepare(connection);
    ASSERT_TRUE(connect(connection, device));
    ASSERT_TRUE(waitUntil([&] { return linkErrors.size() == 1; }, kLinkTimeoutMs));
    EXPECT_EQ(readyCalls, 0);
    EXPECT_EQ(device->peripheral()->state(), BlePeripheralState::Disconnected);
    // Gives a second report time to arrive, as could happen if the failure and the disconnection
    // that follows it were both passed on.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(linkErrors.size(), 1u) << "reported once";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NSQORVAConnectFailureTest,
    ::testing::Values(FailureCase {"ConnectionRefused", [](SimulatedAmplifier& a) { a.setConnectable(false); }},
                      FailureCase {"ServiceDiscoveryFails", [](SimulatedAmplifier& a) { a.setFailsServiceDiscovery(true); }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

struct ImpostorCase {
    const char* label;
    std::vector<SimulatedSensor::Service> services;
};

void PrintTo(const ImpostorCase& c, std::ostream* os)
{
    *os << c.label;
}

class NSQORVAConnectImpostorTest : public NSQORVAConnectTest, public ::testing::WithParamInterface<ImpostorCase> { };

// A device that advertises like an amplifier but lacks its GATT layout can never become
// ready: the link is ended and reported instead of left waiting.
TEST_P(NSQORVAConnectImpostorTest, DeviceWithoutTheAmplifierLayoutIsReported)
{
    // The impostor uses the amplifier's name and advertises its service UUID, so the scan accepts
    // it; the difference shows only once its services are discovered. The fixture's amplifier
    // stays null here, so commandsSent() cannot be used.
    auto impostor = std::make_shared<SimulatedSensor>(
        SimulatedSensor::Settings {"QORVA12345", {QString::fromLatin1(gatt::kServiceUuid)}, GetParam().services});
    air.emplace(std::vector {impostor});
    device = findDevice();
    ASSERT_NE(device, nullptr);
    prepare(connection);
    ASSERT_TRUE(connect(connection, device));
    ASSERT_TRUE(waitUntil([&] { return linkErrors.size() == 1; }, kLinkTimeoutMs));
    EXPECT_EQ(readyCalls, 0);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 3), 0) << "no credit set-up";
    EXPECT_EQ(device->peripheral()->state(), BlePeripheralState::Disconnected);
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(linkErrors.size(), 1u) << "reported once";
}

// The layouts fail at different depths: nothing to discover, a standard Heart Rate service instead
// of the expected one, and the right service with one characteristic short.
INSTANTIATE_TEST_SUITE_P(
    Layouts, NSQORVAConnectImpostorTest,
    ::testing::Values(ImpostorCase {"NoServices", {}},
                      ImpostorCase {"OtherService", {{"180D", {"2A37"}}}},
                      ImpostorCase {"ThreeOfFourCharacteristics",
                                    {{gatt::kServiceUuid, {gatt::kCommandUuid, gatt::kDataUuid, gatt::kHostCreditsUuid}}}}),
    [](const ::testing::TestParamInfo<ImpostorCase>& info) { return std::string(info.param.label); });

TEST_F(NSQORVAConnectTest, ReusedDeviceIsInitialisedAgain)
{
    link();
    bool gone = false;
    connection.disConnectWith([&](const BleOptionalError&) { gone = true; });
    ASSERT_TRUE(waitUntil([&] { return gone; }, kLinkTimeoutMs));

    NSQORVAConnect again;
    prepare(again);
    ASSERT_TRUE(connect(again, device));
    // Checked straight after connect returns: the readiness left over from the first link must
    // already be cleared, or the device would count as ready before its new initialisation.
    EXPECT_FALSE(device->isReady());
    // Both connections report to the same fixture counter, so the second readiness brings it to 2.
    ASSERT_TRUE(waitUntil([&] { return readyCalls == 2; }, kLinkTimeoutMs));
    const auto commands = commandsSent();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), frame("3a40007a")), 2);
}

TEST_F(NSQORVAConnectTest, BatteryRecordReachesTheDevice)
{
    // This amplifier tells its battery along with its identity.
    makeAmplifier({}, [](SimulatedAmplifier::Source& source) {
        source.reply = [reply = source.reply](std::uint8_t code) {
            // The battery record is appended to the identity reply, so it arrives during the
            // initialisation without the host having asked for it. The old reply function is
            // captured by copy and serves both halves.
            return code == gatt::kCommandRequestSystemInformation ? reply(code) + reply(gatt::kCommandCheckBattery)
                                                                  : reply(code);
        };
    });
    device = findDevice();
    prepare(connection);
    ASSERT_TRUE(connect(connection, device));
    ASSERT_TRUE(waitUntil([&] { return readyCalls == 1; }, kLinkTimeoutMs));
    EXPECT_EQ(device->batVol(), 200);
}

struct RefusalCase {
    const char* label;
    bool withDevice;
    bool withManager;
    bool withErrorCallback;
    qint64 lowFreq;
    qint64 acFreq;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.label;
}

class NSQORVAConnectRefusalTest : public NSQORVAConnectTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(NSQORVAConnectRefusalTest, IncompleteConnectIsRefused)
{
    const RefusalCase& c = GetParam();
    makeAmplifier();
    device = findDevice();
    if (c.withManager)
        prepare(connection);
    // The negative frequencies are set here and not passed to connect, which has to reject them
    // itself. Zero is not a refusal case: another test connects with both frequencies at 0.
    connection.updateFiltersWithSmoothLevel(1, c.lowFreq, c.acFreq);
    const bool accepted = connection.connect(
        c.withDevice ? device : nullptr, [] {}, [this](qint64 step) { progress.push_back(step); },
        c.withErrorCallback ? NSQORVAConnect::ErrorDisconnectHandler([](const BleError&) {}) : nullptr);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(device->peripheral()->state(), BlePeripheralState::Disconnected);
    // The state is checked both at once and after a pause, so that an attempt started in the
    // background despite the false result would be noticed.
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(device->peripheral()->state(), BlePeripheralState::Disconnected);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, NSQORVAConnectRefusalTest,
    ::testing::Values(RefusalCase {"NoDevice", false, true, true, 40, 50},
                      RefusalCase {"NoManager", true, false, true, 40, 50},
                      RefusalCase {"NoErrorCallback", true, true, false, 40, 50},
                      RefusalCase {"NegativeLowPass", true, true, true, -1, 50},
                      RefusalCase {"NegativeMains", true, true, true, 40, -1}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// A collection start asked for before the link knows the command characteristic is refused and
// dropped, not kept until the characteristic turns up: once the amplifier is linked it has
// received the initialisation only, and the collection start asked for then is the only one it
// ever gets.
TEST_F(NSQORVAConnectTest, CollectStartBeforeTheCommandCharacteristicSendsNothing)
{
    makeAmplifier();
    device = findDevice();
    prepare(connection);
    {
        // The watch must exist before collect_start is called, or the message could be missed. The
        // log line is the sign that the request has been handled, so changing its wording in the
        // connection breaks this wait.
        test::LogWatch refusal(QStringLiteral("rx_characteristic is nil."));
        connection.collect_start();
        ASSERT_TRUE(waitUntil([&] { return refusal.seen(); }));
    }
    EXPECT_FALSE(connection.collecting());
    EXPECT_FALSE(connection.skippingBuffer());

    ASSERT_TRUE(connect(connection, device));
    ASSERT_TRUE(waitUntil([&] { return readyCalls == 1; }, kLinkTimeoutMs));
    EXPECT_FALSE(connection.collecting());
    EXPECT_FALSE(amplifier->isCollecting());
    std::vector<QByteArray> expected = initialisationCommands();
    // A request that had been kept would show up here as an extra 3a53008d frame after the
    // initialisation.
    EXPECT_EQ(commandsSent(), expected);

    connection.collect_start();
    ASSERT_TRUE(waitUntil([&] { return amplifier->isCollecting(); }, kLinkTimeoutMs));
    expected.push_back(frame("3a53008d"));
    EXPECT_EQ(commandsSent(), expected);
    EXPECT_TRUE(connection.collecting());
}

TEST(NSQORVAConnectFilterTest, FilterSummaryAndUpdatesWhileCollecting)
{
    test::qtApp();
    NSQORVAConnect connection;
    EXPECT_EQ(connection.filterString(), "LP 40Hz   AC 50Hz   EM ON");
    // True means that the change is in effect, as nothing is being collected. Level 0 turns the EM
    // part of the summary off, while the default shows it on.
    EXPECT_TRUE(connection.updateFiltersWithSmoothLevel(0, 40, 50));
    EXPECT_EQ(connection.filterString(), "LP 40Hz   AC 50Hz   EM OFF");
    connection.setOnFilter(false);
    EXPECT_EQ(connection.filterString(), "LP OFF   AC OFF   EMG OFF");
}

// The largest |value| of lead I over the batches delivered from index `from` on.
int peakOfLeadI(DataEvents& events, std::size_t from)
{
    // Widened to int before abs, so -32768 is handled too. The result is 0 when no batch exists
    // from that index on.
    return events.read([from](DataEvents& e) {
        int peak = 0;
        for (std::size_t b = from; b < e.batches.size(); ++b) {
            for (int16_t value : e.batches[b][0])
                peak = std::max(peak, std::abs(int(value)));
        }
        return peak;
    });
}

TEST_F(NSQORVAConnectTest, FiltersUpdatedWhileCollectingReachTheDecoderAtTheNextStart)
{
    // A 70 Hz sine of 1000 µV in leads I and II at 500 sets/s: far from any mains harmonic,
    // untouched with the filters off, cut to about a tenth by a 25 Hz low-pass.
    constexpr double kSineHz = 70.0;
    constexpr int kAmplitude = 1000;
    makeAmplifier();
    stream->edit([](AmplifierStreamGenerator& generator) {
        generator.setSource([](int64_t set, std::array<int, 8>& microvolts) {
            // At 500 sets a second a 70 Hz sine repeats after 50 sets, in steps of 7.2 degrees.
            // The nearest samples lie 3.6 degrees from the crest, so the peak read back is about
            // 998 and not exactly 1000.
            const int v = static_cast<int>(kAmplitude * std::sin(2.0 * M_PI * kSineHz * double(set) / 500.0));
            microvolts = AmplifierStreamGenerator::channelsFromLeads(v, v, {});
        });
    });
    device = findDevice();
    prepare(connection);
    // Smoothing off and both frequencies at 0 switch the individual filters off, giving the
    // unfiltered reference.
    EXPECT_TRUE(connection.updateFiltersWithSmoothLevel(0, 0, 0));
    ASSERT_TRUE(connect(connection, device));
    ASSERT_TRUE(waitUntil([&] { return readyCalls == 1; }, kLinkTimeoutMs));

    // Each stage looks at the batches after its first two, past any filter settling.
    const auto stage = [&] {
        const std::size_t from = batchCount() + 2;
        // Ten batches are 400 samples, or eight full repeats of the 50-sample pattern, so the
        // crest is certain to be among them.
        EXPECT_TRUE(waitUntil([&] { return batchCount() >= from + 10; }, kLinkTimeoutMs));
        return peakOfLeadI(data, from);
    };
    connection.collect_start();
    ASSERT_TRUE(waitUntil([&] { return batchCount() >= 1; }, kLinkTimeoutMs));
    const int unfiltered = stage();
    EXPECT_NEAR(unfiltered, kAmplitude, 0.1 * kAmplitude);

    // False says that the new setting is stored but not yet applied, because a collection is
    // running.
    EXPECT_FALSE(connection.updateFiltersWithSmoothLevel(0, 25, 0));
    EXPECT_NEAR(stage(), unfiltered, 0.1 * kAmplitude) << "not before the next start";

    connection.collect_stop();
    connection.collect_start();
    ASSERT_TRUE(waitUntil([&] { return connection.collecting(); }));
    // Counted after the restart, so the batch waited for next comes from the new collection, and
    // stage() then measures signal that has passed the new low-pass.
    const std::size_t beforeWindow = batchCount();
    ASSERT_TRUE(waitUntil([&] { return batchCount() > beforeWindow; }, kLinkTimeoutMs));
    EXPECT_LT(stage(), 0.2 * kAmplitude);
}

TEST_F(NSQORVAConnectTest, FilterUpdateWhileCollectingWaitsForTheNextStart)
{
    link();
    connection.collect_start();
    ASSERT_TRUE(waitUntil([&] { return connection.collecting(); }));
    EXPECT_FALSE(connection.updateFiltersWithSmoothLevel(2, 25, 60));
    // The summary shows the requested settings at once, even though the running decoder still
    // works with the old ones.
    EXPECT_EQ(connection.filterString(), "LP 25Hz   AC 60Hz   EM ON");
    connection.collect_stop();
    EXPECT_TRUE(connection.updateFiltersWithSmoothLevel(2, 25, 60));
}

} // namespace
} // namespace corvana
