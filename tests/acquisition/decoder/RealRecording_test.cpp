// Real 12-lead recordings (LUDB, 500/s, annotated QRS peaks) through the generated amplifier
// stream and the whole chain: the heart rate the facade reports must match the annotations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/decoder/AmplifierStreamGenerator.h"
#include "acquisition/decoder/BleDevice.h"
#include "StreamTestSupport.h"
#include "tests/support/TestPaths.h"

namespace corvana {
namespace {

namespace fs = std::filesystem;

constexpr int kLudbRate = 500;
constexpr int kLudbLeads = 12;
// Leads of a LUDB record in file order: i ii iii avr avl avf v1..v6.
constexpr int kLudbI = 0, kLudbII = 1, kLudbV1 = 6;

fs::path ludbFolder()
{
    return fs::path(corvana::test::ecgDataDir()) / "ludb" / "data";
}

std::vector<uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The record's leads in µV from its format-16 signal file and the gain(baseline) of each lead.
std::vector<std::array<int, kLudbLeads>> readLeads(const std::string& record)
{
    std::ifstream header(ludbFolder() / (record + ".hea"));
    std::string line;
    std::getline(header, line);
    std::array<double, kLudbLeads> gain{}, baseline{};
    for (int lead = 0; lead < kLudbLeads && std::getline(header, line); ++lead) {
        std::istringstream fields(line);
        std::string file, format, gainField;
        fields >> file >> format >> gainField; // e.g. 1716(6)/mV
        gain[lead] = std::stod(gainField);
        baseline[lead] = std::stod(gainField.substr(gainField.find('(') + 1));
    }
    const auto bytes = readFile(ludbFolder() / (record + ".dat"));
    std::vector<std::array<int, kLudbLeads>> samples(bytes.size() / (2 * kLudbLeads));
    for (size_t s = 0; s < samples.size(); ++s) {
        for (int lead = 0; lead < kLudbLeads; ++lead) {
            const size_t at = 2 * (s * kLudbLeads + lead);
            const auto digital = static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
            samples[s][lead] = static_cast<int>((digital - baseline[lead]) / gain[lead] * 1000.0);
        }
    }
    return samples;
}

// Sample positions of the QRS peaks ('N', code 1) of an MIT-format annotation file.
std::vector<long> readBeats(const std::string& record)
{
    constexpr int kBeat = 1, kSkip = 59, kNum = 60, kSub = 61, kChan = 62, kAux = 63;
    const auto bytes = readFile(ludbFolder() / (record + ".ii"));
    auto word = [&](size_t i) { return bytes[2 * i] | (bytes[2 * i + 1] << 8); };
    std::vector<long> beats;
    long time = 0;
    for (size_t i = 0; 2 * i + 1 < bytes.size();) {
        const int w = word(i++);
        if (w == 0)
            break;
        const int code = w >> 10;
        const int value = w & 0x3FF;
        if (code == kSkip) {
            time += (static_cast<long>(word(i)) << 16) | word(i + 1);
            i += 2;
        } else if (code == kAux) {
            i += (value + 1) / 2;
        } else if (code != kNum && code != kSub && code != kChan) {
            time += value;
            if (code == kBeat)
                beats.push_back(time);
        }
    }
    return beats;
}

int median(std::vector<int> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

class RecordedHeartRate : public ::testing::TestWithParam<const char*>
{
};

class RateDelegate : public DeviceCommunicationDelegate
{
public:
    void dataReceivedWithData(const EcgBatch&) override {}
    void heartBeatRateDetectedWithHbr(int hbr) override { rates.push_back(hbr); }
    void samplingRateReceivedWithRate(int) override {}
    void deviceIdReceivedWithDeviceId(const std::string&) override {}
    void deviceIsReadyToRecord() override {}
    void dataErrorDetectedWithError(const DecoderError&) override {}
    std::vector<int> rates;
};

TEST_P(RecordedHeartRate, MatchesTheAnnotatedBeats)
{
    const std::string record = GetParam();
    if (!fs::exists(ludbFolder() / (record + ".dat")))
        GTEST_SKIP() << "no LUDB recordings at " << ludbFolder();
    test::CapturedLog quiet;
    const auto leads = readLeads(record);
    const auto beats = readBeats(record);
    ASSERT_GE(beats.size(), 6u);
    std::vector<int> intervals;
    for (size_t i = 1; i < beats.size(); ++i)
        intervals.push_back(static_cast<int>(beats[i] - beats[i - 1]));
    const int annotatedRate = kLudbRate * 60 / median(intervals);

    AmplifierStreamGenerator generator;
    generator.setSource([&leads](int64_t set, std::array<int, 8>& uv) {
        const auto& s = leads[static_cast<size_t>(set) % leads.size()];
        uv = AmplifierStreamGenerator::channelsFromLeads(
            s[kLudbI], s[kLudbII], {s[kLudbV1], s[kLudbV1 + 1], s[kLudbV1 + 2], s[kLudbV1 + 3], s[kLudbV1 + 4], s[kLudbV1 + 5]});
    });
    BleDevice device;
    RateDelegate delegate;
    device.setCommDelegate(&delegate);
    const auto header = generator.header();
    device.pushRawDataWithData(header.data(), header.size());
    device.updateFiltersWithSmoothType(2, false, 0.0f, 40.0f, 50.0f);
    // The 10 s record three times over: the detector learns while the mains comb is still
    // filling its 1.5 s window, and on short records the first rates can be off.
    const auto stream = generator.packages(3 * static_cast<int>(leads.size()) / generator.setsPerPackage() + 1);
    for (size_t at = 0; at < stream.size(); at += 100)
        device.pushRawDataWithData(stream.data() + at, std::min<size_t>(100, stream.size() - at));

    ASSERT_GE(delegate.rates.size(), 3u);
    EXPECT_NEAR(median(delegate.rates), annotatedRate, 3) << "record " << record;
}

// Records 1 to 35 without atrial fibrillation or pacing (8 and 34 left out).
INSTANTIATE_TEST_SUITE_P(Ludb, RecordedHeartRate, ::testing::Values("1", "2", "3", "4", "5", "6", "7", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33", "35"));

} // namespace
} // namespace corvana
