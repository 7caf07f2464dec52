// The live filter chain as the decoder facade builds it from the link's filter choices, fed a
// generated amplifier stream: the stages run in their order (high-pass, mains comb, low-pass,
// muscle smoother) and the comb follows the mains setting. No recorded data is needed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "acquisition/decoder/AmplifierStreamGenerator.h"
#include "acquisition/decoder/BleDevice.h"
#include "acquisition/filters/CMultiChannelHighpass.h"
#include "acquisition/filters/CMultiChannelLowpass2.h"
#include "acquisition/filters/CMultiChannelSmoothEx.h"
#include "acquisition/filters/CVarnMultiNotchFilter.h"
#include "tests/acquisition/filters/SignalProbe.h"
#include "tests/support/SyntheticEcg.h"

namespace corvana {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kFrameRate = 500; // the rate the chain runs at, after any doubling
constexpr int kSeconds = 8;     // the mains comb needs 1.5 s to fill its window
constexpr int kBatchLeadsOfSlot[kAmplifierChannels] = {0, 1, 6, 7, 8, 9, 10, 11}; // I, II, V1..V6

// What the link hands the facade at collection start.
struct Choices
{
    int64_t smoothType;
    float highPass;
    float lowPass;
    float mains;
};

// Collects the eight filtered slots of every batch (I, II, V1..V6) back into frames.
class FrameCollector : public DeviceCommunicationDelegate
{
public:
    void dataReceivedWithData(const EcgBatch& batch) override
    {
        for (size_t f = 0; f < batch[0].size(); ++f) {
            EcgFrame frame{};
            for (int slot = 0; slot < kAmplifierChannels; ++slot)
                frame[slot] = batch[kBatchLeadsOfSlot[slot]][f];
            frames.push_back(frame);
        }
    }
    void heartBeatRateDetectedWithHbr(int) override {}
    void samplingRateReceivedWithRate(int) override {}
    void deviceIdReceivedWithDeviceId(const std::string&) override {}
    void deviceIsReadyToRecord() override {}
    void dataErrorDetectedWithError(const DecoderError&) override {}

    std::vector<EcgFrame> frames;
};

// A stream of leads given as a function of time, at the amplifier's rate.
template <typename Leads>
AmplifierStreamGenerator makeGenerator(int amplifierRate, Leads leads)
{
    AmplifierStreamSettings settings;
    settings.format = AmplifierPackageFormat::Packed12;
    settings.sampleRate = amplifierRate;
    AmplifierStreamGenerator generator(settings);
    generator.setSource([amplifierRate, leads](int64_t set, std::array<int, 8>& uv) {
        const std::array<int, 8> l = leads(static_cast<double>(set) / amplifierRate);
        uv = AmplifierStreamGenerator::channelsFromLeads(l[0], l[1], {l[2], l[3], l[4], l[5], l[6], l[7]});
    });
    return generator;
}

// Frames as the facade delivers them: with the filters off (no choices), or with the chain it
// builds from the choices.
std::vector<EcgFrame> throughFacade(AmplifierStreamGenerator generator, const Choices* choices)
{
    BleDevice device;
    FrameCollector collector;
    device.setCommDelegate(&collector);
    const Bytes header = generator.header();
    device.pushRawDataWithData(header.data(), header.size());
    if (choices) {
        device.updateFiltersWithSmoothType(choices->smoothType, false, choices->highPass, choices->lowPass,
                                           choices->mains);
    }
    device.switchFiltersWithToggle(choices != nullptr);
    const int packages = kSeconds * generator.settings().sampleRate / generator.setsPerPackage();
    const Bytes stream = generator.packages(packages);
    constexpr size_t kNotification = 244;
    for (size_t at = 0; at < stream.size(); at += kNotification)
        device.pushRawDataWithData(stream.data() + at, std::min(kNotification, stream.size() - at));
    return collector.frames;
}

// The chain's stages built on their own and run one after the other in the order the chain
// must keep.
std::vector<EcgFrame> stagesInOrder(std::vector<EcgFrame> frames, const Choices& c)
{
    CMultiChannelHighpass highPass(c.highPass, kFrameRate, kAmplifierChannels);
    CVarnMultiNotchFilter mainsComb(static_cast<int>(c.mains), kFrameRate, kAmplifierChannels);
    CMultiChannelLowpass2 lowPass(c.lowPass, kFrameRate, kAmplifierChannels);
    CMultiChannelSmoothEx smoother(kFrameRate, kAmplifierChannels, true);
    for (auto& frame : frames) {
        highPass.Filter(frame.data());
        mainsComb.Filter(frame.data());
        lowPass.Filter(frame.data());
        smoother.Smooth(frame.data());
    }
    return frames;
}

// Leads I, II, V1..V6 in µV at t seconds: a synthetic beat every 0.8 s of a different size per
// lead, 0.3 Hz baseline wander, 50 and 60 Hz hum, and a 23 Hz tone, so every stage has work.
std::array<int, 8> busyLeads(double t)
{
    const double beat = test::syntheticBeatUv(std::fmod(t + 0.4, 0.8) * 1000.0 - 400.0);
    std::array<int, 8> leads{};
    for (int i = 0; i < 8; ++i) {
        const double wander = 200.0 * std::sin(2.0 * M_PI * 0.3 * t + i);
        const double hum = 80.0 * std::sin(2.0 * M_PI * 50.0 * t + 0.5 * i) + 60.0 * std::sin(2.0 * M_PI * 60.0 * t);
        const double tone = 40.0 * std::sin(2.0 * M_PI * 23.0 * t + i);
        leads[i] = static_cast<int>(beat * (0.4 + 0.15 * i) + wander + hum + tone);
    }
    return leads;
}

struct OrderCase
{
    int amplifierRate; // 250 is doubled to the chain's 500
    Choices choices;
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << "amplifier " << c.amplifierRate << "/s, smoother " << c.choices.smoothType << ", high-pass "
        << c.choices.highPass << " Hz, low-pass " << c.choices.lowPass << " Hz, mains " << c.choices.mains << " Hz";
}

class LiveChainOrder : public ::testing::TestWithParam<OrderCase>
{
};

// Every stage rounds to whole micro-volts and the smoother is not linear, so stages taken in
// another order give other samples: the facade's output must be, sample for sample, what the
// stages give in the chain's order.
TEST_P(LiveChainOrder, FacadeFiltersAsTheStagesInOrder)
{
    const auto& c = GetParam();
    const auto generator = makeGenerator(c.amplifierRate, busyLeads);
    const auto unfiltered = throughFacade(generator, nullptr);
    const auto filtered = throughFacade(generator, &c.choices);
    const int waiting = generator.setsPerPackage() * kFrameRate / c.amplifierRate; // the last package's frames
    ASSERT_EQ(unfiltered.size(), static_cast<size_t>(kSeconds * kFrameRate - waiting));
    ASSERT_EQ(filtered.size(), unfiltered.size());

    const auto expected = stagesInOrder(unfiltered, c.choices);
    size_t differing = 0, first = 0;
    for (size_t f = 0; f < filtered.size(); ++f) {
        if (filtered[f] != expected[f] && differing++ == 0)
            first = f;
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << first;
    EXPECT_NE(filtered, unfiltered);
}

INSTANTIATE_TEST_SUITE_P(Choices, LiveChainOrder,
                         ::testing::Values(OrderCase{500, {2, 0.5f, 40.0f, 50.0f}},
                                           OrderCase{500, {1, 0.5f, 40.0f, 60.0f}},
                                           OrderCase{250, {2, 0.67f, 35.0f, 60.0f}}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                             return "amplifier" + std::to_string(info.param.amplifierRate) + "_mains"
                                    + std::to_string(static_cast<int>(info.param.choices.mains));
                         });

// 50 Hz and 60 Hz hum on a 5 Hz tone through the comb alone (the other choices off): the hum of
// the chosen mains goes, the other hum and the tone stay.
TEST(LiveChainMains, TheCombRemovesTheChosenMainsOnly)
{
    constexpr double kTone = 5.0, kHum = 400.0;
    const auto generator = makeGenerator(kFrameRate, [](double t) {
        std::array<int, 8> leads{};
        leads.fill(static_cast<int>(std::lround(300.0 * std::sin(2.0 * M_PI * kTone * t)
                                                + kHum * std::sin(2.0 * M_PI * 50.0 * t)
                                                + kHum * std::sin(2.0 * M_PI * 60.0 * t + 1.0))));
        return leads;
    });
    for (const float mains : {50.0f, 60.0f}) {
        SCOPED_TRACE(mains);
        const Choices comb{0, 0.0f, 0.0f, mains};
        const auto frames = throughFacade(generator, &comb);
        std::vector<double> leadII;
        for (const auto& frame : frames)
            leadII.push_back(frame[1]);
        // Four whole seconds after the comb has settled: whole periods of 5, 50 and 60 Hz.
        const size_t from = 3 * kFrameRate, count = 4 * kFrameRate;
        ASSERT_GE(leadII.size(), from + count);
        const double other = mains == 50.0f ? 60.0 : 50.0;
        EXPECT_LT(test::toneAmplitude(leadII, mains, kFrameRate, from, count), 0.02 * kHum);
        EXPECT_GT(test::toneAmplitude(leadII, other, kFrameRate, from, count), 0.5 * kHum);
        EXPECT_NEAR(test::toneAmplitude(leadII, kTone, kFrameRate, from, count), 300.0, 30.0);
    }
}

} // namespace
} // namespace corvana
