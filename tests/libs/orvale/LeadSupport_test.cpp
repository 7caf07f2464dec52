// Lead support on hand-made squared slopes of two leads: lead 0 carries the QRS best (energy 100
// a sample in a beat's window, 25 on lead 1), both quiet between beats. Then lead 0 turns noisy
// between beats: a peak on lead 0 alone is no longer vouched for, while a beat that lead 1 shows
// still is.
#include "libs/orvale/LeadSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvana {
namespace {

constexpr int kWindow = 10;
constexpr int kBeatEvery = 100;
constexpr std::size_t kHistory = 1024;

class TwoLeads {
public:
    TwoLeads() : m_support(2, kHistory, kWindow) {}

    // Samples up to the next beat window at `between` on each lead, then the window at `peak`;
    // answers where the window ends.
    int64_t stretch(std::vector<double> between, std::vector<double> peak)
    {
        for (int i = 0; i < kBeatEvery - kWindow; ++i)
            push(between);
        for (int i = 0; i < kWindow; ++i)
            push(peak);
        return m_end - 1;
    }
    void beat(int64_t at)
    {
        m_support.learn(at, m_last);
        m_last = at;
    }
    double of(int64_t at) const { return m_support.of(at, m_last); }

private:
    void push(const std::vector<double>& slopes)
    {
        m_support.push(slopes);
        ++m_end;
    }

    LeadSupport m_support;
    int64_t m_end = 0;
    int64_t m_last = -1;
};

struct PeakCase {
    const char* name;
    double noiseOnLead0; // squared slope a sample between the beats
    std::vector<double> peak;
    bool vouched;
};

class LeadSupportOnTwoLeads : public ::testing::TestWithParam<PeakCase> {};

TEST_P(LeadSupportOnTwoLeads, AsksTheLeadsThatAreCleanNow)
{
    constexpr double kQuiet = 0.01;
    constexpr double kVouched = 0.3; // the detector takes no peak below this
    const PeakCase c = GetParam();
    TwoLeads leads;
    for (int k = 0; k < 8; ++k)
        leads.beat(leads.stretch({kQuiet, kQuiet}, {100.0, 25.0}));
    const int64_t at = leads.stretch({c.noiseOnLead0, kQuiet}, c.peak);
    if (c.vouched)
        EXPECT_GT(leads.of(at), kVouched);
    else
        EXPECT_LT(leads.of(at), kVouched);
}

INSTANTIATE_TEST_SUITE_P(Peaks, LeadSupportOnTwoLeads,
                         ::testing::Values(PeakCase{"BeatOnCleanLeads", 0.01, {100.0, 25.0}, true},
                                           PeakCase{"SpikeOnLead0Clean", 0.01, {100.0, 0.01}, true},
                                           PeakCase{"BeatWhileLead0Noisy", 30.0, {100.0, 25.0}, true},
                                           PeakCase{"SpikeOnNoisyLead0", 30.0, {100.0, 0.01}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
