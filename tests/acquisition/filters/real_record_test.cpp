// Mains handling on real 12-lead recordings (LUDB, 500 samples/s, 10 s) with mains added:
// the record's own content near 50/60 Hz is what the search and the comb must live with.
#include "acquisition/filters/CMultiChannelHighpass.h"
#include "acquisition/filters/CMultiChannelLowpass2.h"
#include "acquisition/filters/CMultiChannelSmoothEx.h"
#include "acquisition/filters/CVarnMultiNotchFilter.h"
#include "acquisition/filters/NotchFreqDetect.h"
#include "tests/acquisition/filters/SignalProbe.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corvana {

namespace {

using corvana::test::decibels;
using corvana::test::sineAt;
using corvana::test::toneAmplitude;

constexpr int kRate = 500;
constexpr int kLeads = 12;
constexpr int kLeadII = 1;

// Lead II of a LUDB record in micro-volts (format 16, twelve interleaved signals);
// empty when the recordings are not installed.
std::vector<double> ludbLeadII(const std::string& record)
{
    const std::string base = std::string(corvana::test::ecgDataDir()) + "/ludb/data/" + record;
    std::ifstream hea(base + ".hea");
    std::ifstream dat(base + ".dat", std::ios::binary);
    if (!hea || !dat)
        return {};
    std::string line;
    std::getline(hea, line); // record line
    double gain = 0.0, baseline = 0.0;
    for (int s = 0; s <= kLeadII && std::getline(hea, line); ++s) {
        std::istringstream fields(line);
        std::string file, format, gainField;
        fields >> file >> format >> gainField;
        gain = std::stod(gainField);
        const auto open = gainField.find('(');
        baseline = open == std::string::npos ? 0.0 : std::stod(gainField.substr(open + 1));
    }
    std::vector<double> lead;
    unsigned char frame[2 * kLeads];
    while (dat.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        const auto raw = static_cast<int16_t>(frame[2 * kLeadII] | frame[2 * kLeadII + 1] << 8);
        lead.push_back((raw - baseline) / gain * 1000.0);
    }
    return lead;
}

struct RecordCase
{
    std::string record;
    int nominal;
    double mainsHz;
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << "record " << c.record << " " << c.mainsHz << " Hz";
}

class RealRecordMains : public testing::TestWithParam<RecordCase>
{};

TEST_P(RealRecordMains, SearchFindsTheAddedMains)
{
    const auto& c = GetParam();
    auto lead = ludbLeadII(c.record);
    if (lead.empty())
        GTEST_SKIP() << "LUDB recordings not installed";
    for (std::size_t i = 0; i < lead.size(); ++i)
        lead[i] += sineAt(i, 50.0, c.mainsHz, kRate, 0.5);
    EXPECT_NEAR(NotchFreqDetect(lead.data(), static_cast<int>(lead.size()), c.nominal, kRate),
                c.mainsHz, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Ludb, RealRecordMains,
                         testing::Values(RecordCase{"1", 50, 50.0}, RecordCase{"1", 50, 49.96},
                                         RecordCase{"57", 50, 50.0}, RecordCase{"57", 60, 60.0},
                                         RecordCase{"132", 60, 60.05}));

class LiveChainOnRecord : public testing::TestWithParam<RecordCase>
{};

TEST_P(LiveChainOnRecord, TakesMainsDownBy40Db)
{
    // High-pass, mains comb, low-pass, smoother as the live chain runs them, once on the
    // record and once with 500 uV of mains added; the difference is what is left of mains.
    const auto& c = GetParam();
    const auto lead = ludbLeadII(c.record);
    if (lead.empty())
        GTEST_SKIP() << "LUDB recordings not installed";
    constexpr double kMainsUv = 500.0;
    auto run = [&](double mainsUv) {
        CMultiChannelHighpass hp(0.5, kRate, 1);
        CVarnMultiNotchFilter mains(c.nominal, kRate, 1);
        CMultiChannelLowpass2 lp(40.0, kRate, 1);
        CMultiChannelSmoothEx smoother(kRate, 1, true);
        std::vector<double> out;
        for (std::size_t i = 0; i < lead.size(); ++i) {
            auto v = static_cast<int16_t>(std::lround(lead[i] + sineAt(i, mainsUv, c.mainsHz, kRate)));
            hp.Filter(&v);
            mains.Filter(&v);
            lp.Filter(&v);
            smoother.Smooth(&v);
            out.push_back(v);
        }
        return out;
    };
    const auto clean = run(0.0);
    const auto noisy = run(kMainsUv);
    std::vector<double> left(clean.size());
    for (std::size_t i = 0; i < clean.size(); ++i)
        left[i] = noisy[i] - clean[i];
    const std::size_t settle = 2 * kRate;
    const double residual = toneAmplitude(left, c.mainsHz, kRate, settle, left.size() - settle);
    EXPECT_LE(decibels(residual / kMainsUv), -40.0);
}

INSTANTIATE_TEST_SUITE_P(Ludb, LiveChainOnRecord,
                         testing::Values(RecordCase{"1", 50, 50.0}, RecordCase{"57", 50, 50.0},
                                         RecordCase{"57", 60, 60.0}, RecordCase{"132", 60, 60.0}));

} // namespace

} // namespace corvana
