#include "acquisition/filters/CHighpassFilter.h"
#include "acquisition/filters/CLowpassFilter2.h"
#include "acquisition/filters/CMultiChannelPaceMaker.h"
#include "acquisition/filters/CPaceMaker.h"
#include "tests/support/SyntheticEcg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace corvana {

namespace {

using corvana::test::makeSyntheticEcg;

TEST(PaceMaker, SingleSamplePulseIsHeldAt500Hz)
{
    CPaceMaker pm(0, false, 500);
    std::vector<int> out;
    const std::vector<int> in = {0, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int x : in)
        out.push_back(pm.Remove(x));
    // Without a spike the output is the input 2 samples (4 ms) late; the pulse would come
    // out at index 6, but it is detected at index 5 and the next 10 results hold 0.
    for (int i = 0; i < static_cast<int>(out.size()); ++i)
        EXPECT_EQ(out[i], 0) << i;
    CPaceMaker delayOnly(0, false, 500);
    std::vector<int> delayed;
    for (int x : {0, 0, 0, 0, 500, 0, 0})
        delayed.push_back(delayOnly.Remove(x)); // below the threshold: only delayed
    EXPECT_EQ(delayed[6], 500);
}

struct BlankCase
{
    int corner;
    bool extend;
    int rate;
    int blank;
};

void PrintTo(const BlankCase& c, std::ostream* os)
{
    *os << "corner " << c.corner << (c.extend ? " extended" : "") << " at " << c.rate;
}

class PaceMakerBlank : public testing::TestWithParam<BlankCase>
{};

TEST_P(PaceMakerBlank, SpanFromCornerAndExtension)
{
    const auto& c = GetParam();
    CPaceMaker pm(c.corner, c.extend, c.rate);
    EXPECT_EQ(pm.blankSpan(), c.blank);
}

INSTANTIATE_TEST_SUITE_P(Corners, PaceMakerBlank,
                         testing::Values(BlankCase{40, true, 500, 3 + 12 + 1},
                                         BlankCase{40, false, 500, 3 + 1},
                                         BlankCase{0, false, 500, 1}, BlankCase{151, false, 500, 1},
                                         BlankCase{150, false, 500, 0 + 1},
                                         BlankCase{25, false, 1000, 10 + 1},
                                         BlankCase{100, true, 1000, 2 + 24 + 1}));

TEST(PaceMaker, InitWithNewSettingsKeepsThem)
{
    CPaceMaker pm(40, true, 500);
    pm.Init(0, false);
    pm.Init(); // a plain reset must not bring back the constructor's settings
    EXPECT_EQ(pm.blankSpan(), 1);
}

// Feeds flat zero with single-sample pulses at the given sample indexes through
// Remove -> (no filter) -> Recover and returns the final classification.
int typeAfterPulses(const std::vector<int>& at)
{
    CPaceMaker pm(0, false, 500);
    int next = 0;
    for (int i = 0; i <= at.back() + 50; ++i) {
        const int x = (next < static_cast<int>(at.size()) && i == at[next]) ? 2000 : 0;
        if (x)
            ++next;
        pm.Recover(pm.Remove(x));
    }
    return pm.Type();
}

TEST(PaceMaker, ClassifiesPacingIntervals)
{
    EXPECT_EQ(typeAfterPulses({100}), 0);                    // one spike: no interval
    EXPECT_EQ(typeAfterPulses({100, 500}), 1);               // one interval
    EXPECT_EQ(typeAfterPulses({100, 500, 900, 1300}), 1);    // steady 800 ms
    EXPECT_EQ(typeAfterPulses({100, 500, 900, 1040}), 1);    // 400 vs 140 samples: not over 3x
    EXPECT_EQ(typeAfterPulses({100, 500, 900, 990}), 2);     // 400 vs 90 samples
}

// A paced synthetic ECG: a pulse of the given height and width 60 ms before each R peak,
// point-sampled (a sample takes the pulse when its instant falls inside it). The chain is
// a 0.5 Hz high-pass and a 40 Hz low-pass, as on screen.
struct PaceCase
{
    int rate;
    double amplitudeUv;
    double widthMs;
};

void PrintTo(const PaceCase& c, std::ostream* os)
{
    *os << c.amplitudeUv / 1000 << " mV " << c.widthMs << " ms at " << c.rate;
}

class PacedEcg : public testing::TestWithParam<PaceCase>
{};

struct ChainRun
{
    std::vector<int> removed;  // chain input
    std::vector<int> filtered; // chain output before write-back
    std::vector<int> out;      // after write-back
    std::vector<int> marks;    // GetSpikes per sample
};

ChainRun runChain(const std::vector<int>& in, int rate, bool removeSpikes)
{
    constexpr int kLowpassHz = 40;
    CPaceMaker pm(kLowpassHz, false, rate);
    CHighpassFilter hp(0.5, rate);
    CLowpassFilter2 lp(kLowpassHz, rate);
    ChainRun run;
    for (int x : in) {
        const int r = removeSpikes ? pm.Remove(x) : x;
        const int y = lp.Filter(hp.Filter(r));
        run.removed.push_back(r);
        run.filtered.push_back(y);
        run.out.push_back(removeSpikes ? pm.Recover(y) : y);
        run.marks.push_back(pm.GetSpikes());
    }
    return run;
}

TEST_P(PacedEcg, SpikesRemovedBeforeFilteringAndQrsKept)
{
    const auto& c = GetParam();
    const auto ecg = makeSyntheticEcg(c.rate, 6.0, 0.8);
    std::vector<int> clean, paced;
    const auto spikeLead = static_cast<std::size_t>(0.060 * c.rate);
    const double periodMs = 1000.0 / c.rate;
    for (std::size_t i = 0; i < ecg.samples.size(); ++i) {
        const int v = static_cast<int>(std::lround(ecg.samples[i]));
        clean.push_back(v);
        bool inPulse = false;
        for (std::size_t r : ecg.rPeaks)
            inPulse |= i >= r - spikeLead && (i - (r - spikeLead)) * periodMs < c.widthMs;
        paced.push_back(v + (inPulse ? static_cast<int>(c.amplitudeUv) : 0));
    }
    const ChainRun ref = runChain(clean, c.rate, true);
    const ChainRun got = runChain(paced, c.rate, true);
    const ChainRun unprotected = runChain(paced, c.rate, false);

    const auto delay = static_cast<std::size_t>(c.rate / 250);
    int worstRinging = 0, worstUnprotected = 0, marks = 0;
    for (std::size_t k = 1; k < ecg.rPeaks.size(); ++k) {
        const std::size_t spike = ecg.rPeaks[k] - spikeLead + delay;
        // Nothing of the pulse reaches the filters: the chain input stays within the
        // signal's own 20 ms swing, and the filtered signal does not ring afterwards.
        for (std::size_t i = spike - 5; i < spike + static_cast<std::size_t>(0.4 * c.rate); ++i) {
            EXPECT_LE(std::abs(got.removed[i] - ref.removed[i]), 150) << "sample " << i;
            worstRinging = std::max(worstRinging, std::abs(got.filtered[i] - ref.filtered[i]));
            worstUnprotected =
                std::max(worstUnprotected, std::abs(unprotected.out[i] - ref.filtered[i]));
        }
        // The QRS after the spike keeps its peak, in height and time.
        const std::size_t r = ecg.rPeaks[k] + delay;
        const auto window = static_cast<std::size_t>(0.05 * c.rate);
        const auto peakOf = [&](const std::vector<int>& v) {
            return std::max_element(v.begin() + r - window, v.begin() + r + window) - v.begin();
        };
        EXPECT_EQ(peakOf(got.out), peakOf(ref.out));
        EXPECT_NEAR(got.out[peakOf(got.out)], ref.out[peakOf(ref.out)],
                    0.03 * ref.out[peakOf(ref.out)]);
        for (std::size_t i = spike; i < r; ++i)
            marks += got.marks[i] != 0;
    }
    EXPECT_LE(worstRinging, 100);
    EXPECT_GT(worstUnprotected, 3 * worstRinging + 100) << "the pulse would disturb the chain";
    EXPECT_GT(marks, 0) << "the pacing mark is written back";
}

INSTANTIATE_TEST_SUITE_P(Pulses, PacedEcg,
                         testing::Values(PaceCase{500, 2000.0, 0.1}, PaceCase{500, 2000.0, 2.0},
                                         PaceCase{500, 20000.0, 0.5}, PaceCase{500, 250000.0, 0.1},
                                         PaceCase{500, 250000.0, 2.0}, PaceCase{1000, 2000.0, 0.5},
                                         PaceCase{1000, 2000.0, 2.0},
                                         PaceCase{1000, 250000.0, 2.0}));

TEST(MultiChannelPaceMaker, FramesMatchSingleChannelsAndSaturatedSpikes)
{
    // A 250 mV pulse reaches a 16-bit frame saturated at full scale.
    CMultiChannelPaceMaker multi(40, true, 500, 2);
    CPaceMaker ref(40, true, 500);
    for (int i = 0; i < 400; ++i) {
        const int16_t x = i % 150 == 100 ? 32767 : static_cast<int16_t>(i % 7 * 10);
        int16_t frame[2] = {x, x};
        multi.Remove(frame);
        const int removed = ref.Remove(x);
        ASSERT_EQ(frame[0], removed);
        ASSERT_EQ(frame[1], removed);
        multi.Recover(frame);
        const int recovered = ref.Recover(removed);
        ASSERT_EQ(frame[1], recovered);
        int16_t spikes[2], types[2];
        multi.GetSpikes(spikes);
        multi.Type(types);
        ASSERT_EQ(spikes[0], ref.GetSpikes());
        ASSERT_EQ(types[1], ref.Type());
    }
    EXPECT_EQ(ref.Type(), 1);
}

TEST(PaceMaker, RateTooLowToSeeSpikesPassesThrough)
{
    CPaceMaker pm(40, false, 200);
    EXPECT_EQ(pm.Remove(5000), 5000);
    EXPECT_EQ(pm.Recover(-7), -7);
}

} // namespace

} // namespace corvana
