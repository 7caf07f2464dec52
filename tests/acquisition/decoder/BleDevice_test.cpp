#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/decoder/AmplifierStreamGenerator.h"
#include "acquisition/decoder/BleDevice.h"
#include "StreamTestSupport.h"

namespace corvana {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes every report as a line, and keeps the batches and heart rates.
class RecordingDelegate : public DeviceCommunicationDelegate
{
public:
    void dataReceivedWithData(const EcgBatch& batch) override
    {
        batches.push_back(batch);
        events.push_back("batch " + std::to_string(batch[0].size()));
    }
    void heartBeatRateDetectedWithHbr(int hbr) override
    {
        rates.push_back(hbr);
        events.push_back("hr " + std::to_string(hbr));
    }
    void samplingRateReceivedWithRate(int rate) override { events.push_back("rate " + std::to_string(rate)); }
    void deviceIdReceivedWithDeviceId(const std::string& id) override { events.push_back("id " + id); }
    void deviceIsReadyToRecord() override { events.push_back("ready"); }
    void dataErrorDetectedWithError(const DecoderError& error) override { errors.push_back(error); }
    void leadsConnectivityStatusUpdatedWithCr(int16_t cr, int16_t cl, int16_t c1, int16_t c2, int16_t c3, int16_t c4,
                                              int16_t c5, int16_t c6) override
    {
        leadStatus = {cr, cl, c1, c2, c3, c4, c5, c6};
        ++leadReports;
    }
    void batteryVolumnReceivedWithBatvol(int batvol) override { events.push_back("battery " + std::to_string(batvol)); }
    void deviceAdditionalInfoReceivedWithSampleDoubled(bool doubled, int16_t adBits, int16_t adRange, float amp,
                                                       int16_t version, bool isNew) override
    {
        events.push_back("info " + std::to_string(doubled) + " " + std::to_string(adBits) + " " + std::to_string(adRange)
                         + " " + std::to_string(static_cast<int>(amp)) + " " + std::to_string(version) + " "
                         + std::to_string(isNew));
    }

    // Every sample of one lead across the batches.
    std::vector<int16_t> lead(int index) const
    {
        std::vector<int16_t> all;
        for (const auto& b : batches)
            all.insert(all.end(), b[index].begin(), b[index].end());
        return all;
    }

    std::vector<std::string> events;
    std::vector<EcgBatch> batches;
    std::vector<int> rates;
    std::vector<DecoderError> errors;
    std::array<int16_t, 8> leadStatus{};
    int leadReports = 0;
};

// Leads I, II, V1..V6 in µV at time t seconds: slow sines of different frequency and size.
std::array<int, 8> smoothLeads(double t)
{
    std::array<int, 8> leads{};
    for (int i = 0; i < 8; ++i)
        leads[i] = static_cast<int>((300 + 90 * i) * std::sin(2.0 * M_PI * (0.7 + 0.3 * i) * t));
    return leads;
}

// A beat every 0.6 s (100 per minute): a 40 ms triangle of 1.2 mV on I, II and V1..V6.
std::array<int, 8> beatingLeads(double t)
{
    const double sinceBeat = std::fmod(t, 0.6);
    const double qrs = sinceBeat < 0.04 ? 1200.0 * (1.0 - std::abs(sinceBeat - 0.02) / 0.02) : 0.0;
    std::array<int, 8> leads{};
    for (int i = 0; i < 8; ++i)
        leads[i] = static_cast<int>(qrs * (i == 1 ? 1.0 : 0.7));
    return leads;
}

using LeadSignal = std::array<int, 8> (*)(double);

AmplifierStreamGenerator generatorFor(AmplifierPackageFormat format, int rate, LeadSignal signal)
{
    AmplifierStreamSettings settings;
    settings.format = format;
    settings.sampleRate = rate;
    AmplifierStreamGenerator generator(settings);
    generator.setSource([rate, signal](int64_t set, std::array<int, 8>& uv) {
        const auto leads = signal(static_cast<double>(set) / rate);
        uv = AmplifierStreamGenerator::channelsFromLeads(leads[0], leads[1], {leads[2], leads[3], leads[4], leads[5],
                                                                              leads[6], leads[7]});
    });
    return generator;
}

void pushInChunks(BleDevice& device, const Bytes& bytes, size_t chunk = 100)
{
    for (size_t at = 0; at < bytes.size(); at += chunk)
        device.pushRawDataWithData(bytes.data() + at, std::min(chunk, bytes.size() - at));
}

// A facade that has taken the generator's header.
void connect(BleDevice& device, RecordingDelegate& delegate, const AmplifierStreamGenerator& generator)
{
    device.setCommDelegate(&delegate);
    const Bytes header = generator.header();
    device.pushRawDataWithData(header.data(), header.size());
}

TEST(BleDeviceTest, SelfTestReportsInOrder)
{
    BleDevice device;
    RecordingDelegate delegate;
    device.setCommDelegate(&delegate);
    device.testDelegate();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"hr 80", "id dummy-device-id", "ready", "batch 4"}));
    EXPECT_EQ(delegate.batches[0][0], (std::vector<int16_t>{5, 5, 0, 105}));
    EXPECT_EQ(device.delegate(), &delegate);
}

TEST(BleDeviceTest, HeaderChunkReportsThenReadiness)
{
    BleDevice device;
    RecordingDelegate delegate;
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, smoothLeads);
    connect(device, delegate, generator);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"id AB010203040506300", "rate 500", "battery 200",
                                                         "info 0 12 2400 240 0 1", "ready"}));
}

TEST(BleDeviceTest, EmptyChunksChangeNothing)
{
    BleDevice device;
    RecordingDelegate delegate;
    device.setCommDelegate(&delegate);
    device.pushRawDataWithData(nullptr, 0);
    const uint8_t byte = '>';
    device.pushRawDataWithData(&byte, 0);
    EXPECT_TRUE(delegate.events.empty());
}

TEST(BleDeviceTest, EveryWholePackageOfAPushAndDataBesideTheHeaderIsNotDecoded)
{
    BleDevice device;
    RecordingDelegate delegate;
    device.setCommDelegate(&delegate);
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, smoothLeads);
    Bytes first = generator.header();
    const Bytes lost = generator.packages(3);
    first.insert(first.end(), lost.begin(), lost.end());
    device.pushRawDataWithData(first.data(), first.size());
    EXPECT_EQ(delegate.events.back(), "ready");

    const Bytes three = generator.packages(3);
    device.pushRawDataWithData(three.data(), three.size());
    EXPECT_EQ(delegate.batches.size(), 2u); // the third waits for the header after it
    const Bytes next = generator.packages(1);
    device.pushRawDataWithData(next.data(), next.size());
    EXPECT_EQ(delegate.batches.size(), 3u);
    EXPECT_EQ(device.dataUtil().dataLost(), 0);
}

TEST(BleDeviceTest, SmoothTypeIsStoredNormalised)
{
    struct Case
    {
        int64_t given;
        int stored;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 1}, Case{-1, 1}}) {
        BleDevice device;
        device.initializeWithSmoothType(c.given, true, 0.5f, 40.0f, 50.0f);
        EXPECT_EQ(device.dataUtil().filterChoices().smoothType, c.stored);
        device.updateFiltersWithSmoothType(c.given, false, 0.0f, 35.0f, 60.0f);
        const auto stored = device.dataUtil().filterChoices();
        EXPECT_EQ(stored.smoothType, c.stored);
        EXPECT_DOUBLE_EQ(stored.lpassFreq, 35.0);
        EXPECT_DOUBLE_EQ(stored.notchFreq, 60.0);
    }
}

// Leads in, leads out: with the filters off, each lead comes back within the converter's
// resolution once the start-up blanking is over.
class ChainRoundTrip : public ::testing::TestWithParam<AmplifierPackageFormat>
{
};

TEST_P(ChainRoundTrip, LeadsComeBackAsSent)
{
    BleDevice device;
    RecordingDelegate delegate;
    auto generator = generatorFor(GetParam(), 500, smoothLeads);
    connect(device, delegate, generator);
    device.switchFiltersWithToggle(false);
    pushInChunks(device, generator.packages(30));

    const bool eightBit = GetParam() == AmplifierPackageFormat::EightBit;
    const double tolerance = 4.0 * generator.microvoltsPerCount() * (eightBit ? 16 : 1) + 2.0;
    const auto leadI = delegate.lead(0);
    const auto leadII = delegate.lead(1);
    const auto leadIII = delegate.lead(2);
    const auto leadV6 = delegate.lead(11);
    ASSERT_GE(leadI.size(), 25u * generator.setsPerPackage());
    EXPECT_EQ(leadI[166], 0);
    for (size_t f = 167; f < leadI.size(); ++f) {
        const auto sent = smoothLeads(static_cast<double>(f) / 500);
        ASSERT_NEAR(leadI[f], sent[0], tolerance) << f;
        ASSERT_NEAR(leadII[f], sent[1], tolerance) << f;
        ASSERT_NEAR(leadIII[f], sent[1] - sent[0], 2 * tolerance) << f;
        ASSERT_NEAR(leadV6[f], sent[7], tolerance) << f;
    }
    EXPECT_TRUE(delegate.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, ChainRoundTrip,
                         ::testing::Values(AmplifierPackageFormat::Old, AmplifierPackageFormat::Packed12,
                                           AmplifierPackageFormat::EightBit, AmplifierPackageFormat::Compressed));

TEST(BleDeviceTest, RateBelow500IsDoubled)
{
    struct Case
    {
        AmplifierPackageFormat format;
        size_t batchLength;
    };
    for (const Case c : {Case{AmplifierPackageFormat::Old, 20}, Case{AmplifierPackageFormat::Packed12, 80}}) {
        BleDevice device;
        RecordingDelegate delegate;
        auto generator = generatorFor(c.format, 250, smoothLeads);
        connect(device, delegate, generator);
        EXPECT_EQ(delegate.events[1], "rate 500");
        device.switchFiltersWithToggle(false);
        pushInChunks(device, generator.packages(40));
        ASSERT_FALSE(delegate.batches.empty());
        EXPECT_EQ(delegate.batches[0][0].size(), c.batchLength);
        // The second frame of each pair is the previous sample set.
        const auto leadII = delegate.lead(1);
        const double tolerance = 4.0 * generator.microvoltsPerCount() + 2.0;
        for (size_t f = 201; f < leadII.size(); f += 2)
            ASSERT_NEAR(leadII[f], smoothLeads(static_cast<double>(f / 2 - 1) / 250)[1], tolerance) << f;
    }
}

TEST(BleDeviceTest, HeartRateOf100At500PerSecond)
{
    BleDevice device;
    RecordingDelegate delegate;
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, beatingLeads);
    connect(device, delegate, generator);
    device.updateFiltersWithSmoothType(2, false, 0.0f, 40.0f, 50.0f);
    device.switchFiltersWithToggle(true);
    pushInChunks(device, generator.packages(250)); // 20 s
    ASSERT_GE(delegate.rates.size(), 20u);
    for (size_t i = delegate.rates.size() - 20; i < delegate.rates.size(); ++i)
        EXPECT_EQ(delegate.rates[i], 100);
    EXPECT_EQ(device.dataUtil().HR(), 100);
}

TEST(BleDeviceTest, PackageErrorsAreReportedOnlyAfterWarmUp)
{
    BleDevice device;
    RecordingDelegate delegate;
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, smoothLeads);
    connect(device, delegate, generator);
    Bytes stream = generator.packages(2);
    generator.injectFault(StreamFault::BrokenIndex); // noticed while package 1 (frames 40..79) is decoded
    generator.appendPackage(stream);
    const Bytes more = generator.packages(8);
    stream.insert(stream.end(), more.begin(), more.end());
    generator.injectFault(StreamFault::BrokenIndex); // package 11, after warm-up
    generator.appendPackage(stream);
    const Bytes tail = generator.packages(4);
    stream.insert(stream.end(), tail.begin(), tail.end());
    pushInChunks(device, stream);

    ASSERT_EQ(delegate.errors.size(), 1u);
    EXPECT_EQ(delegate.errors[0].domain, "Package index broken:");
    EXPECT_EQ(delegate.errors[0].code, 101);
    EXPECT_EQ(delegate.errors[0].description, "index check: 11 is followed by 13");
}

TEST(BleDeviceTest, LeadStatusReachesTheDelegateAndBlanksTheLead)
{
    BleDevice device;
    RecordingDelegate delegate;
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, smoothLeads);
    connect(device, delegate, generator);
    generator.setLeadStatus(0x20); // c1 off
    pushInChunks(device, generator.packages(10));
    EXPECT_EQ(delegate.leadStatus, (std::array<int16_t, 8>{0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(delegate.leadReports, static_cast<int>(delegate.batches.size()));
    const auto v1 = delegate.lead(6);
    const auto v2 = delegate.lead(7);
    EXPECT_TRUE(std::all_of(v1.begin(), v1.end(), [](int16_t v) { return v == 0; }));
    EXPECT_FALSE(std::all_of(v2.begin(), v2.end(), [](int16_t v) { return v == 0; }));
}

TEST(BleDeviceTest, DeviceInfoGivenDirectly)
{
    test::CapturedLog log;
    BleDevice device;
    RecordingDelegate delegate;
    device.setCommDelegate(&delegate);
    device.setDeviceInfoWithSampleRate(500, false, 12, 2400, NAN, 0, true);
    device.setDeviceInfoWithSampleRate(500, false, 12, 2400, 1e12f, 0, true);
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_TRUE(log.contains("refused device info"));

    device.setDeviceInfoWithSampleRate(500, false, 12, 2400, 240.5f, 0, true);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"ready"});
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, smoothLeads);
    pushInChunks(device, generator.packages(10));
    EXPECT_GE(delegate.batches.size(), 8u);
    EXPECT_EQ(device.dataUtil().header().amp(), 240);
}

TEST(BleDeviceTest, ClearedDelegateGetsNothing)
{
    BleDevice device;
    RecordingDelegate delegate;
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, smoothLeads);
    connect(device, delegate, generator);
    device.setCommDelegate(nullptr);
    pushInChunks(device, generator.packages(5));
    device.testDelegate();
    EXPECT_TRUE(delegate.batches.empty());
    EXPECT_EQ(device.delegate(), nullptr);
}

TEST(BleDeviceTest, NoDataAfterCollectGarbage)
{
    BleDevice device;
    RecordingDelegate delegate;
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, smoothLeads);
    connect(device, delegate, generator);
    pushInChunks(device, generator.packages(3));
    const size_t before = delegate.batches.size();
    device.collectGarbage();
    pushInChunks(device, generator.packages(5));
    EXPECT_EQ(delegate.batches.size(), before);
}

// Noise between packages, as a radio link may deliver it, costs only the package it cuts off:
// every batch keeps 40 samples of each lead, and the packages after the noise keep coming.
TEST(BleDeviceTest, NoiseInTheDataCostsOnlyThePackageItCutsOff)
{
    test::CapturedLog log;
    BleDevice device;
    RecordingDelegate delegate;
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, smoothLeads);
    connect(device, delegate, generator);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes stream = generator.packages(10);
    for (int i = 0; i < 3000; ++i)
        stream.push_back(static_cast<uint8_t>(byte(rng)));
    const Bytes after = generator.packages(11);
    stream.insert(stream.end(), after.begin(), after.end());
    pushInChunks(device, stream);

    EXPECT_EQ(delegate.batches.size(), 19u); // all but package 9 and the last, held back
    for (const auto& batch : delegate.batches)
        for (const auto& lead : batch)
            ASSERT_EQ(lead.size(), 40u);
    EXPECT_EQ(device.dataUtil().dataLost(), 1);
}

// Every facade has its own filters: facades decoding side by side, even on two threads,
// give exactly what each gives alone.
TEST(BleDeviceTest, FacadesDoNotShareFilters)
{
    struct Setup
    {
        int64_t smooth;
        float lowPass;
        float mains;
    };
    const Setup setups[] = {{2, 40.0f, 50.0f}, {0, 25.0f, 60.0f}};
    auto run = [](const Setup& s, const Bytes& stream, BleDevice& device, RecordingDelegate& delegate,
                  const AmplifierStreamGenerator& generator) {
        connect(device, delegate, generator);
        device.updateFiltersWithSmoothType(s.smooth, false, 0.5f, s.lowPass, s.mains);
        pushInChunks(device, stream);
    };
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, beatingLeads);
    const Bytes stream = generator.packages(100);

    std::vector<RecordingDelegate> alone(2);
    for (int i = 0; i < 2; ++i) {
        BleDevice device;
        run(setups[i], stream, device, alone[i], generator);
    }
    std::vector<RecordingDelegate> together(2);
    {
        BleDevice a, b;
        std::thread first([&] { run(setups[0], stream, a, together[0], generator); });
        std::thread second([&] { run(setups[1], stream, b, together[1], generator); });
        first.join();
        second.join();
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(together[i].lead(1), alone[i].lead(1)) << i;
        EXPECT_EQ(together[i].rates, alone[i].rates) << i;
    }
    EXPECT_NE(alone[0].lead(1), alone[1].lead(1));
}

// A filter update from another thread is taken over at the next push, between packages.
TEST(BleDeviceTest, FilterUpdateFromAnotherThreadTakesEffectAtTheNextPush)
{
    BleDevice device;
    RecordingDelegate delegate;
    auto generator = generatorFor(AmplifierPackageFormat::Packed12, 500, smoothLeads);
    connect(device, delegate, generator);
    device.switchFiltersWithToggle(false);
    pushInChunks(device, generator.packages(20));
    ASSERT_NE(delegate.lead(0).back(), 0); // warmed up

    std::thread([&] { device.updateFiltersWithSmoothType(1, false, 0.0f, 40.0f, 50.0f); }).join();
    const size_t before = delegate.batches.size();
    pushInChunks(device, generator.packages(5));
    ASSERT_GT(delegate.batches.size(), before);
    // The rebuild restarted the start-up blanking.
    const auto& first = delegate.batches[before][0];
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](int16_t v) { return v == 0; }));

    // Updates racing with pushes never tear a conversion.
    std::atomic<bool> done{false};
    std::thread updater([&] {
        for (int i = 0; !done; ++i)
            device.updateFiltersWithSmoothType(i % 3, false, 0.0f, 30.0f + i % 10, i % 2 ? 50.0f : 60.0f);
    });
    pushInChunks(device, generator.packages(100));
    done = true;
    updater.join();
    EXPECT_GT(delegate.batches.size(), before + 90);
}

} // namespace
} // namespace corvana
