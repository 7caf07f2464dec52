// Speed of the live acquisition chain: amplifier bytes through the decoder facade (stream
// decoding, scaling, filters, beat detection and 12-lead derivation), as the amplifier link
// pushes them. Reports samples per channel per second and x_realtime (signal seconds per
// wall-clock second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "acquisition/decoder/AmplifierStreamGenerator.h"
#include "acquisition/decoder/BleDevice.h"
#include "acquisition/decoder/QuillonLog.h"

namespace corvana {

namespace {

constexpr int kRate = 500;          // samples per second and channel
constexpr int kSeconds = 60;        // signal per iteration
constexpr size_t kChunkBytes = 244; // one Bluetooth LE notification

// Sums what arrives so that nothing is optimised away.
class CountingDelegate : public DeviceCommunicationDelegate
{
public:
    void dataReceivedWithData(const corvana::EcgBatch& batch) override
    {
        samples += batch[0].size();
        checksum += batch[1].empty() ? 0 : batch[1].back();
    }
    void heartBeatRateDetectedWithHbr(int hbr) override { lastRate = hbr; }
    void samplingRateReceivedWithRate(int) override {}
    void deviceIdReceivedWithDeviceId(const std::string&) override {}
    void deviceIsReadyToRecord() override {}
    void dataErrorDetectedWithError(const corvana::DecoderError&) override {}

    size_t samples = 0;
    long checksum = 0;
    int lastRate = 0;
};

// Eight channels of ECG-like signal: a QRS triangle every 0.8 s, a T wave, baseline wander
// and a little mains hum, each lead scaled differently.
std::vector<uint8_t> makeStream(const corvana::AmplifierStreamGenerator& prototype, int packages,
                                std::vector<uint8_t>* header)
{
    corvana::AmplifierStreamGenerator generator(prototype.settings());
    generator.setSource([](int64_t set, std::array<int, 8>& uv) {
        const double t = static_cast<double>(set) / kRate;
        const double beat = std::fmod(t, 0.8);
        const double qrs = beat < 0.04 ? 1500.0 * (1.0 - std::abs(beat - 0.02) / 0.02) : 0.0;
        const double tWave = 250.0 * std::exp(-std::pow((beat - 0.3) / 0.05, 2));
        const double wander = 150.0 * std::sin(2.0 * M_PI * 0.3 * t);
        const double hum = 20.0 * std::sin(2.0 * M_PI * 50.0 * t);
        std::array<int, 8> leads{};
        for (int i = 0; i < 8; ++i)
            leads[i] = static_cast<int>((qrs + tWave) * (0.5 + 0.1 * i) + wander + hum);
        uv = corvana::AmplifierStreamGenerator::channelsFromLeads(
            leads[0], leads[1], {leads[2], leads[3], leads[4], leads[5], leads[6], leads[7]});
    });
    *header = generator.header();
    return generator.packages(packages);
}

void BM_AcquisitionChain(benchmark::State& state)
{
    corvana::QuillonLog::setSink([](const std::string&) {});
    const auto mains = static_cast<float>(state.range(0));
    const int64_t smoothing = state.range(1);
    corvana::AmplifierStreamSettings settings;
    settings.format = corvana::AmplifierPackageFormat::Packed12;
    settings.sampleRate = kRate;
    const corvana::AmplifierStreamGenerator prototype(settings);
    const int packages = kSeconds * kRate / prototype.setsPerPackage();
    std::vector<uint8_t> header;
    const auto stream = makeStream(prototype, packages, &header);

    size_t samples = 0;
    int heartRate = 0;
    for (auto _ : state) {
        BleDevice device;
        CountingDelegate delegate;
        device.setCommDelegate(&delegate);
        device.pushRawDataWithData(header.data(), header.size());
        device.updateFiltersWithSmoothType(smoothing, false, 0.0f, 40.0f, mains);
        device.switchFiltersWithToggle(true);
        for (size_t at = 0; at < stream.size(); at += kChunkBytes)
            device.pushRawDataWithData(stream.data() + at, std::min(kChunkBytes, stream.size() - at));
        benchmark::DoNotOptimize(delegate.checksum);
        samples += delegate.samples;
        heartRate = delegate.lastRate;
    }
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(samples) / kRate, benchmark::Counter::kIsRate);
    state.counters["heart_rate"] = heartRate; // 75 per minute when the detector keeps up
    corvana::QuillonLog::setSink({});
}
// The link's settings: muscle smoother on (level 2) or off, 40 Hz low-pass, 50 or 60 Hz mains.
BENCHMARK(BM_AcquisitionChain)
    ->ArgsProduct({{50, 60}, {2, 0}})
    ->ArgNames({"mains_hz", "smoothing"})
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace corvana
