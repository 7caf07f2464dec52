// Pacemaker pulses are bridged over before the beats are detected and averaged; the ECG itself,
// however steep, comes through unchanged, only late.
#include "libs/orvale/PaceSpikeFilter.h"

#include "tools/st-ecg-gen/SyntheticStEcg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace corvana {
namespace {

constexpr int kRate = 500;

// Runs columns through a filter; the output lined up with the input (the delay taken off).
std::vector<LeadColumn> filtered(const std::vector<LeadColumn>& in)
{
    PaceSpikeFilter filter(kRate);
    std::vector<LeadColumn> out;
    LeadColumn column{};
    for (const LeadColumn& c : in)
        if (filter.push(c, column))
            out.push_back(column);
    EXPECT_EQ(out.size() + static_cast<std::size_t>(filter.delay()), in.size());
    return out;
}

struct PulseCase {
    const char* name;
    std::function<float(int)> shape; // micro-volts on lead I at the n-th sample of the pulse
    int leads;                       // leads that show it
};

class PaceSpikeFilterPulse : public ::testing::TestWithParam<PulseCase> {};

// A flat signal of 200 uV with a pulse at sample 100: bridged when it shows on several leads,
// so that no steep step is left and at most the tail of a slow decay, left alone when it is a
// step on one lead.
TEST_P(PaceSpikeFilterPulse, IsBridgedWhenItShowsOnSeveralLeads)
{
    const PulseCase& c = GetParam();
    std::vector<LeadColumn> in(300);
    for (std::size_t n = 0; n < in.size(); ++n) {
        in[n].fill(200.0f);
        const int k = static_cast<int>(n) - 100;
        if (k >= 0)
            for (int lead = 0; lead < c.leads; ++lead)
                in[n][static_cast<std::size_t>(lead)] += (lead % 2 ? -1.0f : 1.0f) * c.shape(k);
    }
    const std::vector<LeadColumn> out = filtered(in);
    float largest = 0.0f, steepest = 0.0f;
    for (std::size_t n = 1; n < out.size(); ++n)
        for (std::size_t lead = 0; lead < out[n].size(); ++lead) {
            largest = std::max(largest, std::abs(out[n][lead] - 200.0f));
            steepest = std::max(steepest, std::abs(out[n][lead] - out[n - 1][lead]));
        }
    if (c.leads >= 2) {
        EXPECT_LT(steepest, 40.0f) << c.name;
        EXPECT_LT(largest, 0.25f * std::abs(c.shape(0))) << c.name;
    } else {
        EXPECT_GT(steepest, 600.0f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PaceSpikeFilterPulse,
    ::testing::Values(PulseCase{"Spike", [](int k) { return k < 2 ? 700.0f : 0.0f; }, 12},
                      PulseCase{"Plateau", [](int k) { return k < 13 ? 400.0f : 0.0f; }, 3},
                      PulseCase{"Decay", [](int k) { return k < 12 ? 400.0f * std::exp(-0.5f * static_cast<float>(k)) : 0.0f; }, 8},
                      PulseCase{"Ringing", [](int k) { return k < 6 ? (k % 2 ? -300.0f : 500.0f) : 0.0f; }, 12},
                      PulseCase{"LoneStep", [](int k) { return k < 2 ? 700.0f : 0.0f; }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaceSpikeFilter, LeavesTheEcgAsItIs)
{
    SyntheticStEcg::Options options;
    options.seconds = 10.0;
    options.heartRate = 150.0;
    options.noise = 0.0;
    const SyntheticStEcg ecg(options);
    std::vector<LeadColumn> in(ecg.leads()[0].size());
    for (std::size_t n = 0; n < in.size(); ++n)
        for (std::size_t lead = 0; lead < in[n].size(); ++lead)
            in[n][lead] = static_cast<float>(ecg.leads()[lead][n]);
    const std::vector<LeadColumn> out = filtered(in);
    for (std::size_t n = 0; n < out.size(); ++n)
        ASSERT_EQ(out[n], in[n]) << "sample " << n;
}

} // namespace
} // namespace corvana
