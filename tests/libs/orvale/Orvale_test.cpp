// The ST template library on synthetic 12-lead ECG of known ST (tools/st-ecg-gen's model): heart
// rate, templates, wave points and ST per lead, ectopic beats kept out, fast bigeminy counted,
// noise on the leads flagged and kept out of the beats, rest templates laid out in the running
// templates' frame, and one object fed and read on two threads.
#include "libs/orvale/Orvale.h"

#include "tools/st-ecg-gen/SyntheticStEcg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace corvana {
namespace {


using Leads = std::array<std::vector<double>, Orvale::kLeads>;

// Feeds the leads sample by sample as the live intake does.
void feedLeads(Orvale& orvale, const Leads& leads, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    Orvale::Column column{};
    to = std::min(to, leads[0].size());
    for (std::size_t n = from; n < to; ++n) {
        for (std::size_t lead = 0; lead < column.size(); ++lead)
            column[lead] = leads[lead][n];
        ASSERT_TRUE(orvale.matchWithData(column));
    }
}

void feed(Orvale& orvale, const SyntheticStEcg& ecg, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    feedLeads(orvale, ecg.leads(), from, to);
}

// Muscle-like noise: white noise of rmsUv, its top band softened by a two-tap mean, added to
// the given leads from second `from` to second `to`; a fixed seed per lead.
void addNoise(Leads& leads, const std::vector<std::size_t>& which, double rmsUv, double from, double to, int rate)
{
    for (std::size_t lead : which) {
        std::mt19937 random(static_cast<unsigned>(lead + 1));
        std::normal_distribution<double> white(0.0, rmsUv);
        double previous = 0.0;
        for (auto n = static_cast<std::size_t>(from * rate); n < static_cast<std::size_t>(to * rate); ++n) {
            const double next = white(random);
            leads[lead][n] += (next + previous) * std::sqrt(0.5);
            previous = next;
        }
    }
}

std::unique_ptr<Orvale> created(int rate, bool locking = false)
{
    auto orvale = std::make_unique<Orvale>();
    EXPECT_TRUE(orvale->createWithMe("test", static_cast<int16_t>(rate), Orvale::kLeads, 1.0, locking));
    return orvale;
}

SyntheticStEcg::Options optionsFor(int rate, double hr, int ectopicEvery = 0)
{
    SyntheticStEcg::Options options;
    options.seed = 7;
    options.rate = rate;
    options.heartRate = hr;
    options.seconds = 40.0;
    options.ectopicEvery = ectopicEvery;
    return options;
}

// Within toleranceUv of the truth; st-eval's figures over many records are tighter, this allows one record's noise.
void expectTruth(Orvale& orvale, const SyntheticStEcg& ecg, const std::string& label, double toleranceUv = 12.0)
{
    orvale.setPostJmsWithPostJms(60);
    const std::vector<int16_t> st60 = orvale.getSTuv();
    const std::vector<float> slopes = orvale.getSTslope();
    orvale.setPostJmsWithPostJms(80);
    const std::vector<int16_t> st80 = orvale.getSTuv();
    for (std::size_t lead = 0; lead < st60.size(); ++lead) {
        const auto& truth = ecg.truth()[lead];
        EXPECT_NEAR(st60[lead], truth.st60, toleranceUv) << label << " lead " << SyntheticStEcg::leadName(static_cast<int>(lead));
        EXPECT_NEAR(st80[lead], truth.st80, toleranceUv) << label << " lead " << SyntheticStEcg::leadName(static_cast<int>(lead));
        EXPECT_NEAR(slopes[lead], truth.slope, 0.4) << label << " lead " << SyntheticStEcg::leadName(static_cast<int>(lead));
    }
}

// Beats of the record after the detector's learning span that no reported beat lies within
// 150 ms of, and reported beats near no beat of the record.
struct BeatMisses {
    int missed = 0;
    int extra = 0;
};

BeatMisses compareBeats(const SyntheticStEcg& ecg, const std::vector<int64_t>& reported)
{
    constexpr double kWindowSeconds = 0.15;
    constexpr double kLearningSeconds = 5.0;
    const auto near = [&](double seconds, int64_t sample) { return std::abs(seconds - static_cast<double>(sample) / ecg.rate()) <= kWindowSeconds; };
    BeatMisses misses;
    for (const auto& beat : ecg.beats())
        if (beat.rSeconds > kLearningSeconds
            && std::none_of(reported.begin(), reported.end(), [&](int64_t r) { return near(beat.rSeconds, r); }))
            ++misses.missed;
    for (int64_t r : reported)
        if (std::none_of(ecg.beats().begin(), ecg.beats().end(), [&](const auto& beat) { return near(beat.rSeconds, r); }))
            ++misses.extra;
    return misses;
}

} // namespace

TEST(Orvale, RefusesWhatItCannotWorkWith)
{
    struct Case {
        int16_t fs;
        int chn;
        double uVpb;
    };
    for (const Case& c : {Case{0, 12, 1.0}, Case{50, 12, 1.0}, Case{3000, 12, 1.0}, Case{500, 8, 1.0}, Case{500, 12, 0.0}}) {
        Orvale orvale;
        EXPECT_FALSE(orvale.createWithMe("test", c.fs, c.chn, c.uVpb, true)) << c.fs << " " << c.chn << " " << c.uVpb;
        // An object that was refused answers safely.
        EXPECT_FALSE(orvale.matchWithData({}));
        EXPECT_EQ(orvale.getMeanHRWithData1(0, 0, 0), 0);
        EXPECT_EQ(orvale.getTempl(), Orvale::Templates(12));
        EXPECT_LT(orvale.getPos().at(3), 0);
    }
}

TEST(Orvale, NothingToTellBeforeTheFirstBeats)
{
    auto orvale = created(500);
    feed(*orvale, SyntheticStEcg(optionsFor(500, 75)), 0, 500);
    EXPECT_EQ(orvale->getMeanHRWithData1(0, 0, 0), 0);
    EXPECT_EQ(orvale->getTempl(), Orvale::Templates(12));
    const std::vector<int16_t> pos = orvale->getPos();
    ASSERT_EQ(pos.size(), 4u);
    EXPECT_EQ(pos[2], 60);
    EXPECT_LT(pos[3], 0);
}

struct RateCase {
    int rate;
    double hr;
    int ectopicEvery;
    double toleranceUv = 12.0;
};

class OrvaleOnSynthetic : public ::testing::TestWithParam<RateCase> {};

std::string caseName(const ::testing::TestParamInfo<RateCase>& info)
{
    return std::to_string(info.param.rate) + "Hz_" + std::to_string(static_cast<int>(info.param.hr)) + "bpm_ectopic"
        + std::to_string(info.param.ectopicEvery);
}

TEST_P(OrvaleOnSynthetic, MeasuresHeartRateTemplatesAndSt)
{
    const RateCase c = GetParam();
    const SyntheticStEcg ecg(optionsFor(c.rate, c.hr, c.ectopicEvery));
    auto orvale = created(c.rate);
    orvale->keepBeats();
    feed(*orvale, ecg);
    const BeatMisses misses = compareBeats(ecg, orvale->takeBeats());
    EXPECT_EQ(misses.missed, 0);
    EXPECT_EQ(misses.extra, 0);
    EXPECT_NEAR(orvale->getMeanHRWithData1(0, 0, 0), c.hr, 3.0);
    const Orvale::Templates templates = orvale->getTempl();
    ASSERT_EQ(templates.size(), 12u);
    for (const auto& t : templates)
        EXPECT_GE(t.size(), 300u);
    const std::vector<int16_t> pos = orvale->getPos();
    ASSERT_EQ(pos.size(), 4u);
    EXPECT_EQ(pos[3], 0);
    // The model's QRS runs from 37 ms before R to 42 ms after it; its first and last few ms are
    // nearly flat (raised-cosine tails) and count as quiet.
    EXPECT_NEAR((pos[1] - pos[0]) * 1000.0 / c.rate, 70.0, 12.0);
    expectTruth(*orvale, ecg, std::to_string(c.rate) + " Hz " + std::to_string(c.hr) + " bpm", c.toleranceUv);
}

// Resting, exercise and peak rates at the amplifier's rate; the other rates the library takes;
// every fourth beat ventricular ectopic (which must stay out of the templates and rate).
// At 250 Hz a sample is 4 ms: J and the 20 ms level window are coarser.
INSTANTIATE_TEST_SUITE_P(Rates, OrvaleOnSynthetic,
                         ::testing::Values(RateCase{500, 60, 0}, RateCase{500, 110, 0}, RateCase{500, 150, 0},
                                           RateCase{250, 80, 0, 20.0}, RateCase{1000, 80, 0}, RateCase{500, 70, 4}),
                         caseName);

// Exercise rates with frequent premature ventricular beats (trigeminy, every fifth beat): early
// and wide, they must neither be missed nor taken for normal beats, or the normal intervals
// and the templates go wrong.
std::vector<RateCase> ectopyCases()
{
    std::vector<RateCase> cases;
    for (double hr : {100.0, 110.0, 120.0})
        for (int every : {3, 5})
            cases.push_back(RateCase{500, hr, every});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ectopy, OrvaleOnSynthetic, ::testing::ValuesIn(ectopyCases()), caseName);

// A pacemaker pulse before every QRS (two samples of 700 uV on all leads, as a unipolar pacer
// shows at 500 Hz) is neither the beat's fiducial point nor its QRS: the wave points and ST stay.
TEST(Orvale, PacemakerPulsesLeaveTheWavePointsAndSt)
{
    const SyntheticStEcg ecg(optionsFor(500, 90));
    auto paced = created(500);
    auto plain = created(500);
    feed(*plain, ecg);
    Orvale::Column column{};
    std::vector<bool> pulse(ecg.leads()[0].size(), false);
    for (const auto& beat : ecg.beats())
        for (int k = 0; k < 2; ++k)
            pulse[static_cast<std::size_t>(std::lround((beat.rSeconds - 0.045) * 500)) + static_cast<std::size_t>(k)] = true;
    for (std::size_t n = 0; n < pulse.size(); ++n) {
        for (std::size_t lead = 0; lead < column.size(); ++lead)
            column[lead] = ecg.leads()[lead][n] + (pulse[n] ? 700.0 : 0.0);
        ASSERT_TRUE(paced->matchWithData(column));
    }
    EXPECT_EQ(paced->getPos(), plain->getPos());
    expectTruth(*paced, ecg, "paced");
}

// Electrode artefacts on one lead (V2 jumping by 2 mV and back, irregularly, for 20 s) while the
// other leads carry the beats: no beat is taken from the artefacts, and none is lost.
TEST(Orvale, ArtefactsOnOneLeadAreNoBeats)
{
    const SyntheticStEcg ecg(optionsFor(500, 80));
    std::vector<double> v2 = ecg.leads()[7];
    double level = 0.0;
    int step = 0;
    // Steps 0.15 to 0.9 s apart in an irregular order (golden-ratio sequence).
    for (double t = 10.0; t < 30.0; t += 0.15 + 0.75 * std::fmod(++step * 0.6180339887, 1.0)) {
        level = level == 0.0 ? 2000.0 : 0.0;
        for (std::size_t n = static_cast<std::size_t>(t * 500); n < v2.size(); ++n)
            v2[n] += level == 0.0 ? -2000.0 : 2000.0;
    }
    auto orvale = created(500);
    orvale->keepBeats();
    Orvale::Column column{};
    for (std::size_t n = 0; n < v2.size(); ++n) {
        for (std::size_t lead = 0; lead < column.size(); ++lead)
            column[lead] = lead == 7 ? v2[n] : ecg.leads()[lead][n];
        ASSERT_TRUE(orvale->matchWithData(column));
    }
    const BeatMisses misses = compareBeats(ecg, orvale->takeBeats());
    EXPECT_EQ(misses.extra, 0);
    EXPECT_EQ(misses.missed, 0);
    EXPECT_NEAR(orvale->getMeanHRWithData1(0, 0, 0), 80, 3.0);
}

// Bigeminy at exercise rates: from 120 bpm on, the premature ventricular beat lands on the T wave
// of the beat before it. It must still count, or the heart rate reads half.
class OrvaleInBigeminy : public ::testing::TestWithParam<double> {};

TEST_P(OrvaleInBigeminy, CountsTheBeatOnTheTWave)
{
    const double hr = GetParam();
    constexpr int kRate = 500;
    const SyntheticStEcg ecg(optionsFor(kRate, hr, 2));
    auto orvale = created(kRate);
    orvale->keepBeats();
    for (std::size_t second = 0; second * kRate < ecg.leads()[0].size(); ++second) {
        feed(*orvale, ecg, second * kRate, (second + 1) * kRate);
        if (second >= 10) {
            EXPECT_NEAR(orvale->getMeanHRWithData1(0, 0, 0), hr, 5.0) << "second " << second;
        }
    }
    EXPECT_EQ(compareBeats(ecg, orvale->takeBeats()).extra, 0);
}

INSTANTIATE_TEST_SUITE_P(ExerciseRates, OrvaleInBigeminy, ::testing::Values(100.0, 120.0, 140.0, 150.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "bpm"; });

// Noise on some leads from second 15 to 27 of a record at 80 bpm: the noise flag, read at the end
// of every second, is up through the noise only when every lead is noisy; the heart rate stays
// throughout, and while a clean lead is left the noise makes no beats.
struct NoiseCase {
    const char* name;
    std::vector<std::size_t> leads;
    bool flagged;
};

class OrvaleInNoise : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(OrvaleInNoise, FlagsTheSecondsWhenEveryLeadIsNoisy)
{
    constexpr int kRate = 500;
    constexpr double kHr = 80.0;
    const NoiseCase c = GetParam();
    const SyntheticStEcg ecg(optionsFor(kRate, kHr));
    Leads leads = ecg.leads();
    addNoise(leads, c.leads, 300.0, 15.0, 27.0, kRate);
    auto orvale = created(kRate);
    orvale->keepBeats();
    std::vector<bool> noisy;
    std::vector<int16_t> rates;
    for (std::size_t second = 0; second * kRate < leads[0].size(); ++second) {
        feedLeads(*orvale, leads, second * kRate, (second + 1) * kRate);
        noisy.push_back(orvale->getNoise());
        rates.push_back(orvale->getMeanHRWithData1(0, 0, 0));
    }
    const auto flaggedIn = [&](std::size_t from, std::size_t to) {
        return std::count(noisy.begin() + static_cast<long>(from), noisy.begin() + static_cast<long>(to), true);
    };
    EXPECT_EQ(flaggedIn(0, 15), 0) << "clean before the noise";
    EXPECT_EQ(flaggedIn(30, noisy.size()), 0) << "clean after it";
    for (std::size_t second = 10; second < rates.size(); ++second)
        EXPECT_NEAR(rates[second], kHr, 5.0) << "second " << second;
    if (c.flagged) {
        EXPECT_GE(flaggedIn(17, 27), 6) << "every lead noisy: most of its seconds";
    } else {
        EXPECT_EQ(flaggedIn(15, 30), 0) << "a clean lead is left";
        EXPECT_EQ(compareBeats(ecg, orvale->takeBeats()).extra, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Leads, OrvaleInNoise,
                         ::testing::Values(NoiseCase{"Every", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true},
                                           NoiseCase{"LimbLeads", {0, 1, 2, 3, 4, 5}, false},
                                           NoiseCase{"V2", {7}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// As on a two-lead Holter record (II and V1 fed, the other leads 0): muscle noise for 15 s on
// lead II, the lead that carries the QRS best, while V1 stays clean. The noise makes no beats and
// no beat is lost.
TEST(Orvale, NoiseOnTheBestLeadOfTwoMakesNoBeats)
{
    constexpr int kRate = 500;
    const SyntheticStEcg ecg(optionsFor(kRate, 75));
    Leads leads;
    for (std::size_t lead = 0; lead < leads.size(); ++lead)
        leads[lead].assign(ecg.leads()[0].size(), 0.0);
    leads[1] = ecg.leads()[1];
    leads[6] = ecg.leads()[6];
    addNoise(leads, {1}, 250.0, 15.0, 30.0, kRate);
    auto orvale = created(kRate);
    orvale->keepBeats();
    feedLeads(*orvale, leads);
    const BeatMisses misses = compareBeats(ecg, orvale->takeBeats());
    EXPECT_EQ(misses.extra, 0);
    EXPECT_EQ(misses.missed, 0);
}

// A record that stops 0.4 s after a beat: the beat is told although its window never completes.
TEST(Orvale, TellsTheLastBeatOfARecordThatStops)
{
    constexpr int kRate = 500;
    const SyntheticStEcg ecg(optionsFor(kRate, 70));
    const double last = ecg.beats()[ecg.beats().size() / 2].rSeconds;
    auto orvale = created(kRate);
    orvale->keepBeats();
    feed(*orvale, ecg, 0, static_cast<std::size_t>((last + 0.4) * kRate));
    std::vector<int64_t> told = orvale->takeBeats();
    ASSERT_FALSE(told.empty());
    EXPECT_NEAR(static_cast<double>(told.back()) / kRate, last, 0.15);
    // Fed on, the beat is not told again.
    feed(*orvale, ecg, static_cast<std::size_t>((last + 0.4) * kRate), static_cast<std::size_t>((last + 3.0) * kRate));
    told = orvale->takeBeats();
    ASSERT_FALSE(told.empty());
    EXPECT_GT(static_cast<double>(told.front()) / kRate, last + 0.15);
}

TEST(Orvale, RestTemplatesAreLaidOutInTheRunningFrame)
{
    const SyntheticStEcg ecg(optionsFor(500, 75));
    auto orvale = created(500);
    feed(*orvale, ecg, 0, 20 * 500);
    const Orvale::Templates running = orvale->getTempl();
    const std::vector<int16_t> pos = orvale->getPos();
    const std::vector<int16_t> st = orvale->getSTuv();
    ASSERT_EQ(pos[3], 0);

    // A median beat from elsewhere: other length, its QRS 100 samples later.
    Orvale::Templates median(12);
    for (std::size_t lead = 0; lead < 12; ++lead) {
        median[lead].assign(100, running[lead].front());
        median[lead].insert(median[lead].end(), running[lead].begin(), running[lead].end());
        median[lead].resize(median[lead].size() + 80, running[lead].back());
    }
    const Orvale::Templates rest = orvale->restTemplWithTempl(median, static_cast<int16_t>(pos[0] + 100),
                                                              static_cast<int16_t>(pos[1] + 100), 60);
    ASSERT_EQ(rest.size(), 12u);
    for (std::size_t lead = 0; lead < 12; ++lead) {
        ASSERT_EQ(rest[lead].size(), running[lead].size());
        for (std::size_t i = 0; i < rest[lead].size(); i += 25)
            EXPECT_NEAR(rest[lead][i], running[lead][i], 2) << "lead " << lead << " sample " << i;
    }
    // Until the next beat the measurement is the rest templates'; the points are the rest ones.
    EXPECT_EQ(orvale->getTempl(), rest);
    const std::vector<int16_t> restPos = orvale->getPos();
    EXPECT_EQ(restPos[0], pos[0]);
    EXPECT_EQ(restPos[1], pos[1]);
    for (std::size_t lead = 0; lead < 12; ++lead)
        EXPECT_NEAR(orvale->getSTuv()[lead], st[lead], 2);
    // Fed on, the running templates return, measured at the rest Z and J.
    feed(*orvale, ecg, 20 * 500, 30 * 500);
    EXPECT_EQ(orvale->getPos()[1], pos[1]);
    expectTruth(*orvale, ecg, "after rest");
}

TEST(Orvale, RestTemplatesOfAnotherShapeStartTheRunningTemplateAfresh)
{
    auto orvale = created(500);
    feed(*orvale, SyntheticStEcg(optionsFor(500, 75)));
    Orvale::Templates other(12, std::vector<int16_t>(400, 0));
    for (auto& lead : other)
        for (int i = 180; i < 220; ++i)
            lead[static_cast<std::size_t>(i)] = static_cast<int16_t>(-1000 * std::sin((i - 180) * 3.14159 / 40));
    ASSERT_EQ(orvale->restTemplWithTempl(other, -1, -1, 60).size(), 12u);
    feed(*orvale, SyntheticStEcg(optionsFor(500, 75)), 0, 5 * 500);
    EXPECT_EQ(orvale->getTempl(), orvale->restTemplWithTempl(other, -1, -1, 60)) << "no running beats yet";
}

TEST(Orvale, RestTemplatesMustBeTwelveNonEmptyLists)
{
    auto orvale = created(500);
    EXPECT_TRUE(orvale->restTemplWithTempl(Orvale::Templates(11, std::vector<int16_t>(300, 1)), 10, 50, 60).empty());
    Orvale::Templates gap(12, std::vector<int16_t>(300, 1));
    gap[4].clear();
    EXPECT_TRUE(orvale->restTemplWithTempl(gap, 10, 50, 60).empty());
}

TEST(Orvale, FedOnOneThreadAndReadOnAnother)
{
    const SyntheticStEcg ecg(optionsFor(500, 90));
    auto orvale = created(500, true);
    std::atomic<bool> done{false};
    std::thread intake([&] {
        feed(*orvale, ecg);
        done = true;
    });
    int reads = 0;
    bool consistent = true;
    while (!done && consistent) {
        orvale->setPostJmsWithPostJms(60);
        // Marks first: a template once made only grows, so marks read before it always fit it.
        const std::vector<int16_t> pos = orvale->getPos();
        const Orvale::Templates t = orvale->getTempl();
        consistent = t.size() == 12u && pos.size() == 4u &&
                     (pos[3] != 0 || pos[1] < static_cast<int16_t>(t[0].size()));
        ++reads;
    }
    intake.join();
    EXPECT_TRUE(consistent);
    EXPECT_GT(reads, 0);
    expectTruth(*orvale, ecg, "two threads");
}

TEST(Orvale, DukeScore)
{
    struct Case {
        int16_t seconds;
        double st;
        int16_t angina;
        int16_t score;
    };
    // minutes - 5 x mm - 4 x angina; 0.1 mV is 1 mm, depression or elevation alike.
    for (const Case& c : {Case{720, 0.0, 0, 12}, Case{600, -0.2, 0, 0}, Case{600, 0.2, 0, 0}, Case{540, -0.1, 1, 0},
                          Case{300, -0.3, 2, -18}, Case{630, -0.05, 0, 8}})
        EXPECT_EQ(Orvale::getDukeWithStressSeconds(c.seconds, c.st, c.angina), c.score)
            << c.seconds << " s " << c.st << " mV " << c.angina;
}

} // namespace corvana
