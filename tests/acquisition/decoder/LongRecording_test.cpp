#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "acquisition/decoder/AmplifierStreamGenerator.h"
#include "acquisition/decoder/BleDevice.h"

namespace corvana {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kRate = 500;
constexpr int kSeconds = 3600;
constexpr int kLeadII = 1;
constexpr int kLeadV1 = 6;

// Package p carries its number in lead II (p mod 8) and V1 (p / 8 mod 8), a level per package
// 1 mV apart, so a package lost, repeated or out of place shows in the first batch it shifts.
int level(int64_t digit)
{
    return static_cast<int>(digit % 8) * 1000 - 3500;
}

// Bytes of the format's longest package, header included.
size_t longestPackage(AmplifierPackageFormat format)
{
    switch (format) {
    case AmplifierPackageFormat::Old:
        return 8 + 180;
    case AmplifierPackageFormat::Packed12:
        return 6 + 480;
    default:
        return 6 + 640; // every sample of a compressed package a two-byte code
    }
}

// Checks each batch as it comes instead of keeping an hour of them.
class SequenceChecker : public DeviceCommunicationDelegate
{
public:
    explicit SequenceChecker(size_t sets, double tolerance)
        : sets_(sets)
        , tolerance_(tolerance)
    {
    }

    void dataReceivedWithData(const EcgBatch& batch) override
    {
        const int64_t p = batches++;
        if (batch[kLeadII].size() != sets_) {
            fail(p, "holds " + std::to_string(batch[kLeadII].size()) + " samples");
            return;
        }
        // The first packages fall into the start-up blanking.
        constexpr int64_t kBlankedPackages = 20;
        if (p < kBlankedPackages)
            return;
        for (const size_t f : {size_t{0}, sets_ - 1}) {
            if (std::abs(batch[kLeadII][f] - level(p)) > tolerance_
                || std::abs(batch[kLeadV1][f] - level(p / 8)) > tolerance_)
                fail(p, "lead II " + std::to_string(batch[kLeadII][f]) + ", V1 " + std::to_string(batch[kLeadV1][f]));
        }
    }
    void heartBeatRateDetectedWithHbr(int) override {}
    void samplingRateReceivedWithRate(int) override {}
    void deviceIdReceivedWithDeviceId(const std::string&) override {}
    void deviceIsReadyToRecord() override {}
    void dataErrorDetectedWithError(const DecoderError& error) override { errors.push_back(error); }

    int64_t batches = 0;
    int64_t wrongBatches = 0;
    std::string firstWrong;
    std::vector<DecoderError> errors;

private:
    void fail(int64_t p, const std::string& what)
    {
        if (wrongBatches++ == 0)
            firstWrong = "batch " + std::to_string(p) + " " + what;
    }

    size_t sets_;
    double tolerance_;
};

class LongRecording : public ::testing::TestWithParam<std::tuple<AmplifierPackageFormat, size_t>>
{
};

// An hour of stream in notifications longer than a package (244 bytes, as amplifiers send, carry
// more than one 188-byte old package; 600 more than one of any format): every push decodes every
// whole package it completes, so each package comes out once and in order, and what waits in the
// queue after a push stays below two packages for the whole hour instead of piling up.
TEST_P(LongRecording, EveryPackageOnceInOrderAndTheQueueStaysSmall)
{
    const auto [format, notification] = GetParam();
    AmplifierStreamSettings settings;
    settings.format = format;
    settings.sampleRate = kRate;
    AmplifierStreamGenerator generator(settings);
    const int64_t sets = generator.setsPerPackage();
    generator.setSource([sets](int64_t set, std::array<int, 8>& uv) {
        const int64_t p = set / sets;
        uv = AmplifierStreamGenerator::channelsFromLeads(0, level(p), {level(p / 8), 0, 0, 0, 0, 0});
    });
    const bool eightBit = format == AmplifierPackageFormat::EightBit;
    const double tolerance = 4.0 * generator.microvoltsPerCount() * (eightBit ? 16 : 1) + 2.0;
    SequenceChecker checker(static_cast<size_t>(sets), tolerance);

    BleDevice device;
    device.setCommDelegate(&checker);
    const Bytes header = generator.header();
    device.pushRawDataWithData(header.data(), header.size());
    device.switchFiltersWithToggle(false);
    const size_t queueBound = 2 * longestPackage(format);

    const int64_t packages = kSeconds * kRate / sets;
    int64_t made = 0;
    size_t pushes = 0;
    size_t largestQueue = 0;
    size_t pushesOverBound = 0;
    Bytes pending;
    size_t at = 0;
    while (made < packages || at < pending.size()) {
        while (pending.size() - at < notification && made < packages) {
            generator.appendPackage(pending);
            ++made;
        }
        const size_t count = std::min(notification, pending.size() - at);
        device.pushRawDataWithData(pending.data() + at, count);
        at += count;
        ++pushes;
        const size_t queued = device.dataUtil().queuedBytes();
        largestQueue = std::max(largestQueue, queued);
        pushesOverBound += queued > queueBound;
        if (at >= 65536) { // the sent bytes go, or the hour would pile up here instead
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
            at = 0;
        }
    }

    EXPECT_EQ(pushesOverBound, 0u) << "largest queue " << largestQueue << " bytes after one of " << pushes
                                   << " pushes, bound " << queueBound;
    // The last package waits for the header of one that never comes.
    EXPECT_EQ(checker.batches, packages - 1);
    EXPECT_EQ(checker.wrongBatches, 0) << checker.firstWrong;
    EXPECT_TRUE(checker.errors.empty());
    EXPECT_EQ(device.dataUtil().dataLost(), 0);
}

std::string caseName(const ::testing::TestParamInfo<LongRecording::ParamType>& info)
{
    static const char* const kFormats[] = {"Old", "Packed12", "EightBit", "Compressed"};
    const auto [format, notification] = info.param;
    return std::string(kFormats[static_cast<int>(format)]) + "_" + std::to_string(notification) + "bytes";
}

INSTANTIATE_TEST_SUITE_P(FormatsAndNotifications, LongRecording,
                         ::testing::Combine(::testing::Values(AmplifierPackageFormat::Old,
                                                              AmplifierPackageFormat::Packed12,
                                                              AmplifierPackageFormat::EightBit,
                                                              AmplifierPackageFormat::Compressed),
                                            ::testing::Values(size_t{244}, size_t{600})),
                         caseName);

} // namespace
} // namespace corvana
