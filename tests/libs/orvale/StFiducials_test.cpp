// Z and J of a 12-lead template built here: a QRS ending in a slow terminal tail (a slurred S)
// ends where the tail does, an ST shift added at the leads' QRS ends moves neither Z nor J and
// so shows in full in the ST levels, and a sharp QRS still ends where its last wave does.
#include "libs/orvale/StMeasure.h"
#include "libs/orvale/TemplateMarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace corvana {

namespace {

constexpr int kRate = 500;
constexpr double kPi = 3.14159265358979;

struct Qrs {
    double returnMs = 8.0;  // how long the S wave takes back to the baseline, ever slower: long in a slurred S
    double spreadMs = 0.0; // the leads' QRS ends spread over this (bundle-branch block)
};

double smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// Half a cosine from 0 at x = 0 to 1 at x = 1.
double rise(double x)
{
    return 0.5 * (1.0 - std::cos(kPi * std::clamp(x, 0.0, 1.0)));
}

class Template {
public:
    explicit Template(const Qrs& qrs)
        : m_qrs(qrs)
    {
    }

    const TemplateFrame& frame() const { return m_frame; }

    // Index where the lead's S wave is back on the baseline.
    int qrsEnd(int lead) const { return m_frame.fiducial + m_frame.samples(endMs(lead) / 1000.0); }

    // R and S waves, ST slope, T wave; `shiftUv` added from each lead's QRS end with a 20 ms
    // ramp, as st-eval adds it.
    LeadRows rows(double shiftUv = 0.0) const
    {
        LeadRows rows = m_frame.emptyRows();
        for (int lead = 0; lead < kOrvaleLeads; ++lead) {
            const double r = 600.0 + 90.0 * lead;
            const double s = 150.0 + 25.0 * lead;
            const double stSlope = 0.2 + 0.05 * lead; // uV/ms
            const double end = endMs(lead);
            for (int i = 0; i < m_frame.length; ++i) {
                const double ms = m_frame.seconds(i - m_frame.fiducial) * 1000.0; // from the R peak
                double uv = r * (1.0 - rise(std::abs(ms) / kRHalfMs));
                if (ms > kRHalfMs && ms < end)
                    uv -= s * (ms < kRHalfMs + kSDownMs ? rise((ms - kRHalfMs) / kSDownMs)
                                                        : std::pow((end - ms) / (end - kRHalfMs - kSDownMs), 2.0));
                if (ms >= end)
                    uv += stSlope * (ms - end) + shiftUv * smoothstep((ms - end) / kRampMs);
                uv += 250.0 * std::exp(-0.5 * std::pow((ms - end - 220.0) / 40.0, 2));
                rows[static_cast<std::size_t>(lead)][static_cast<std::size_t>(i)] = static_cast<float>(uv);
            }
        }
        return rows;
    }

private:
    static constexpr double kRHalfMs = 16.0;
    static constexpr double kSDownMs = 8.0;
    static constexpr double kRampMs = 20.0;

    double endMs(int lead) const
    {
        return kRHalfMs + kSDownMs + m_qrs.returnMs + m_qrs.spreadMs * (lead % 3 - 1) / 2.0;
    }

    TemplateFrame m_frame{kRate};
    Qrs m_qrs;
};

int latestQrsEnd(const Template& t)
{
    int end = 0;
    for (int lead = 0; lead < kOrvaleLeads; ++lead)
        end = std::max(end, t.qrsEnd(lead));
    return end;
}

struct TailCase {
    const char* name;
    Qrs qrs;
};

class SlowTail : public ::testing::TestWithParam<TailCase> {};

// The ST measurement starts at J: a J far inside the tail would read the tail as ST (the last
// 20 ms of this tail move the leads by a few micro-volts only).
TEST_P(SlowTail, JIsWhereTheTailEnds)
{
    const Template t(GetParam().qrs);
    const TemplateMarks marks = TemplateMarks::find(t.rows(), t.frame());
    ASSERT_TRUE(marks.valid());
    const int end = latestQrsEnd(t);
    EXPECT_GE(marks.j, end - t.frame().samples(0.02)) << "J " << marks.j << ", QRS end " << end;
    EXPECT_LE(marks.j, end + t.frame().samples(0.02)) << "J " << marks.j << ", QRS end " << end;
}

// Only the ST changes, so the wave points stay and the ST levels move by the shift itself.
TEST_P(SlowTail, StShiftMovesNoWavePoint)
{
    const Template t(GetParam().qrs);
    const TemplateMarks plain = TemplateMarks::find(t.rows(), t.frame());
    ASSERT_TRUE(plain.valid());
    for (const double shift : {-100.0, 100.0, 200.0}) {
        const LeadRows shiftedRows = t.rows(shift);
        const TemplateMarks shifted = TemplateMarks::find(shiftedRows, t.frame());
        const std::string label = "shift " + std::to_string(static_cast<int>(shift));
        EXPECT_EQ(shifted.z, plain.z) << label;
        EXPECT_EQ(shifted.j, plain.j) << label;
        for (const int offsetMs : {60, 80}) {
            const StMeasure before = StMeasure::of(t.rows(), t.frame(), plain, offsetMs);
            const StMeasure after = StMeasure::of(shiftedRows, t.frame(), shifted, offsetMs);
            for (std::size_t lead = 0; lead < before.levels.size(); ++lead)
                EXPECT_NEAR(after.levels[lead] - before.levels[lead], shift, 3.0)
                    << label << " J + " << offsetMs << " lead " << lead;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Qrs, SlowTail,
                         ::testing::Values(TailCase{"SlurredS30ms", {30.0, 0.0}}, TailCase{"SlurredS40ms", {40.0, 0.0}},
                                           TailCase{"BundleBranchBlock", {36.0, 16.0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SharpQrs, JIsWhereTheLastWaveEnds)
{
    const Template t(Qrs{});
    const TemplateMarks marks = TemplateMarks::find(t.rows(), t.frame());
    ASSERT_TRUE(marks.valid());
    const int end = latestQrsEnd(t);
    EXPECT_GE(marks.j, end - t.frame().samples(0.006)) << "J " << marks.j << ", QRS end " << end;
    EXPECT_LE(marks.j, end + t.frame().samples(0.01)) << "J " << marks.j << ", QRS end " << end;
}

} // namespace

} // namespace corvana
