// Atrial fibrillation at rest: the irregularity of a short RR series with premature beats kept
// apart, the fibrillatory waves left between the beats, and the statement they lead to.
#include "libs/quendra/Analyzer.h"
#include "libs/quendra/AtrialActivity.h"
#include "libs/quendra/RestingBeats.h"
#include "libs/quendra/RhythmFeatures.h"
#include "libs/quendra/RhythmReading.h"
#include "tests/libs/quendra/TwelveLeadModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace corvana {
namespace {

using quendra::AtrialActivity;
using quendra::RhythmFeatures;
using Kind = AnalysisResult::BeatKind;
using Model = test::TwelveLeadModel;

constexpr int kAtrialFibrillation = 108;
constexpr int kJunctionalRhythm = 107;
constexpr int kMinnesotaAtrialFibrillation = 8031;

// ---- the RR series ----

struct Series
{
    const char* name;
    std::vector<int> rrMs;
    const char* kinds; // one letter per beat after the first: N dominant, S or V premature
    bool irregular;
};

void PrintTo(const Series& s, std::ostream* os)
{
    *os << s.name;
}

class RrSeries : public ::testing::TestWithParam<Series>
{
};

TEST_P(RrSeries, IsIrregularOnlyWhenMostChangesAreLarge)
{
    const Series& s = GetParam();
    ASSERT_EQ(s.rrMs.size(), std::string(s.kinds).size());
    std::vector<AnalysisResult::Beat> beats{{0, Kind::Dominant}};
    for (std::size_t k = 0; k < s.rrMs.size(); ++k) {
        const char c = s.kinds[k];
        const Kind kind = c == 'S' ? Kind::SupraventricularPremature : c == 'V' ? Kind::VentricularPremature : Kind::Dominant;
        beats.push_back({beats.back().sample + s.rrMs[k] / 2, kind}); // 500 samples per second
    }
    const RhythmFeatures f = RhythmFeatures::from(beats, 500);
    EXPECT_EQ(f.irregularIntervals(), s.irregular)
        << "normalised RMSSD " << f.irregularity << ", typical change " << f.typicalChange;
}

INSTANTIATE_TEST_SUITE_P(
    RhythmFeatures, RrSeries,
    ::testing::Values(
        Series{"regular", {1000, 1004, 996, 1002, 998, 1000, 1006, 994, 1000}, "NNNNNNNNN", false},
        Series{"premature atrial beat and compensatory pause",
               {1000, 1010, 620, 1380, 1000, 990, 1004, 1000, 996}, "NNSNNNNNN", false},
        Series{"interpolated ventricular beat", {900, 904, 450, 452, 900, 896, 902, 900, 904}, "NNVNNNNNN", false},
        Series{"ventricular premature beats in pairs with their pauses",
               {1000, 1000, 380, 620, 1000, 380, 620, 1000, 380, 620, 1000, 1000}, "NNVNNVNNVNNN", false},
        Series{"flutter with a dropped beat now and then",
               {420, 420, 420, 600, 420, 420, 420, 420, 600, 420, 420, 420, 600, 420}, "NNNNNNNNNNNNNN", false},
        Series{"fibrillation, short intervals taken for premature beats",
               {996, 980, 744, 734, 966, 722, 1138, 1086, 840, 768}, "NNSSNSNNNS", true},
        Series{"fibrillation at a fast rate",
               {442, 498, 698, 378, 426, 530, 528, 674, 502, 724, 638, 552, 530, 430, 532, 512}, "NNNSSNNNNNNNNSNN", true},
        Series{"too few intervals to tell", {600, 900, 500}, "NNN", false}));

TEST(RhythmFeatures, FibrillatoryWavesMakeARegularVentricularRhythmIrregular)
{
    std::vector<AnalysisResult::Beat> beats;
    for (int k = 0; k < 10; ++k)
        beats.push_back({500 * k, Kind::Dominant});
    RhythmFeatures f = RhythmFeatures::from(beats, 500);
    EXPECT_FALSE(f.irregular());
    f.fibrillatoryWaves = true;
    EXPECT_TRUE(f.irregular()) << "a paced or blocked ventricle beats regularly under fibrillating atria";
}

// ---- the atrial activity between the beats ----

// Atrial waves added to a recording along the lead directions of atrial activity: largest in V1,
// II, III and aVF, where f and F waves are seen.
LeadSignals withAtrialWaves(const LeadSignals& leads, const std::vector<double>& waves)
{
    static constexpr double kWeights[12] = {0.2, 1.0, 0.8, -0.6, -0.3, 0.9, 1.2, 0.8, 0.4, 0.2, 0.1, 0.1};
    LeadSignals out = leads;
    for (int lead = 0; lead < 12; ++lead) {
        for (std::size_t n = 0; n < out[lead].size() && n < waves.size(); ++n)
            out[lead][n] = static_cast<int16_t>(std::lround(out[lead][n] + kWeights[lead] * waves[n]));
    }
    return out;
}

// f waves: 4-9 Hz, their rate and size wandering from cycle to cycle.
std::vector<double> fibrillatoryWaves(std::size_t samples, int rate, double uv)
{
    std::mt19937 random(7);
    std::normal_distribution<double> step(0.0, 1.0);
    std::vector<double> x(samples);
    double phase = 0.0, hz = 6.0, size = uv;
    for (std::size_t n = 0; n < samples; ++n) {
        hz = std::clamp(hz + 0.08 * step(random), 4.5, 8.5);
        size = std::clamp(size + 0.5 * step(random), 0.5 * uv, 1.5 * uv);
        phase += 2.0 * std::numbers::pi * hz / rate;
        x[n] = size * std::sin(phase);
    }
    return x;
}

// Flutter waves: a sawtooth at a steady 4.5 Hz (270 per minute).
std::vector<double> flutterWaves(std::size_t samples, int rate, double uv)
{
    std::vector<double> x(samples);
    for (std::size_t n = 0; n < samples; ++n) {
        const double cycle = std::fmod(4.5 * static_cast<double>(n) / rate, 1.0);
        x[n] = uv * (cycle < 0.8 ? 1.0 - 2.5 * cycle : -1.0 + 10.0 * (cycle - 0.8));
    }
    return x;
}

std::vector<double> whiteNoise(std::size_t samples, double uv)
{
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, uv);
    std::vector<double> x(samples);
    for (double& v : x)
        v = noise(random);
    return x;
}

// A regular rhythm without P waves, as under a ventricular pacemaker or an escape rhythm.
Model::Options regularWithoutP()
{
    Model::Options o;
    o.heartRate = 70;
    o.pUv = 0.0;
    return o;
}

using Waves = std::function<std::vector<double>(std::size_t samples, int rate)>;

struct AtrialCase
{
    const char* name;
    Waves waves;
    bool fibrillatory;
};

void PrintTo(const AtrialCase& c, std::ostream* os)
{
    *os << c.name;
}

class Atrial : public ::testing::TestWithParam<AtrialCase>
{
};

TEST_P(Atrial, TellsFibrillatoryWavesFromFlutterNoiseAndNothing)
{
    const Model model(regularWithoutP());
    const LeadSignals leads = withAtrialWaves(model.leads(), GetParam().waves(model.leads()[0].size(), model.rate()));
    const quendra::RestingBeats beats = quendra::RestingBeats::from(leads, model.rate());
    ASSERT_TRUE(beats.problem.empty()) << beats.problem;
    const AtrialActivity a = AtrialActivity::of(beats, model.rate());
    EXPECT_EQ(a.fibrillatory(), GetParam().fibrillatory)
        << "waves " << a.wavesUv << " µV, noise " << a.noiseUv << " µV, organization " << a.organization;
}

INSTANTIATE_TEST_SUITE_P(
    AtrialActivity, Atrial,
    ::testing::Values(
        AtrialCase{"no atrial waves", [](std::size_t n, int) { return std::vector<double>(n, 0.0); }, false},
        AtrialCase{"fibrillatory waves", [](std::size_t n, int rate) { return fibrillatoryWaves(n, rate, 60.0); }, true},
        AtrialCase{"fine fibrillatory waves", [](std::size_t n, int rate) { return fibrillatoryWaves(n, rate, 30.0); }, true},
        AtrialCase{"flutter waves", [](std::size_t n, int rate) { return flutterWaves(n, rate, 120.0); }, false},
        AtrialCase{"muscle noise", [](std::size_t n, int) { return whiteNoise(n, 40.0); }, false}));

TEST(AtrialActivity, MedianBeatsTakeRegularPWavesAway)
{
    Model::Options o = regularWithoutP();
    o.pUv = 250.0;
    const Model model(o);
    const quendra::RestingBeats beats = quendra::RestingBeats::from(model.leads(), model.rate());
    const AtrialActivity a = AtrialActivity::of(beats, model.rate());
    EXPECT_FALSE(a.fibrillatory());
    EXPECT_LT(a.wavesUv, AtrialActivity::kFibrillatoryUv / 4) << "a P wave before every beat is no remainder";
}

// ---- P waves or fibrillation ----

constexpr int kBeatOffset = 250, kBeatLength = 650, kPFrom = 100, kPTo = 150;

double centredEnergy(const std::vector<double>& x)
{
    const double mean = std::accumulate(x.begin() + kPFrom, x.begin() + kPTo + 1, 0.0) / (kPTo - kPFrom + 1);
    return std::accumulate(x.begin() + kPFrom, x.begin() + kPTo + 1, 0.0,
                           [mean](double sum, double v) { return sum + (v - mean) * (v - mean); });
}

// The median's P hump and one sine period over the P span, the sine scaled so that the hump plus
// or minus it correlates with the hump by `correlation` (the sine is orthogonal to the symmetric hump).
std::pair<std::vector<double>, std::vector<double>> humpAndSine(double correlation)
{
    std::vector<double> hump(kBeatLength, 0.0), sine(kBeatLength, 0.0);
    for (int i = kPFrom; i <= kPTo; ++i) {
        const double phase = static_cast<double>(i - kPFrom) / (kPTo - kPFrom);
        hump[i] = 20.0 * std::pow(std::sin(std::numbers::pi * phase), 2);
        sine[i] = std::sin(2.0 * std::numbers::pi * phase);
    }
    const double scale = std::sqrt((1.0 / (correlation * correlation) - 1.0) * centredEnergy(hump) / centredEnergy(sine));
    for (double& v : sine)
        v *= scale;
    return {hump, sine};
}

// Beats at the given intervals whose P-wave spans correlate with the median's by `correlation`:
// each is the median's hump with the sine added by turns up and down.
quendra::RestingBeats beatsWithPWaves(const std::vector<int>& rrSamples, double correlation)
{
    const auto [hump, sine] = humpAndSine(correlation);
    quendra::RestingBeats b;
    b.offset = kBeatOffset;
    b.detected.push_back({300, Kind::Dominant});
    for (int rr : rrSamples)
        b.detected.push_back({b.detected.back().sample + rr, Kind::Dominant});
    for (int lead = 0; lead < quendra::kLeadCount; ++lead) {
        b.medians[lead] = hump;
        b.signals[lead].assign(static_cast<std::size_t>(b.detected.back().sample + kBeatLength), 0.0);
        for (std::size_t k = 0; k < b.detected.size(); ++k) {
            const double sign = k % 2 ? 1.0 : -1.0;
            for (int i = 0; i < kBeatLength; ++i)
                b.signals[lead][b.detected[k].sample - kBeatOffset + i] = hump[i] + sign * sine[i];
        }
    }
    b.rrSamples = 400.0;
    b.averaged = static_cast<int>(b.detected.size());
    return b;
}

struct PWaveCase
{
    const char* name;
    std::vector<int> rrSamples;
    double correlation;
    bool pWaves;
};

void PrintTo(const PWaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class PWavesOrFibrillation : public ::testing::TestWithParam<PWaveCase>
{
};

TEST_P(PWavesOrFibrillation, AnIrregularRhythmNeedsClearerPWaves)
{
    const PWaveCase& c = GetParam();
    const quendra::WaveMarks marks = {100, 150, 240, 290, 400, 550};
    const quendra::RhythmReading reading = quendra::RhythmReading::of(beatsWithPWaves(c.rrSamples, c.correlation), marks, 500);
    EXPECT_EQ(reading.pWaves, c.pWaves) << "irregular " << reading.features.irregular();
}

const std::vector<int> kRegular(11, 400);
const std::vector<int> kIrregular = {400, 310, 520, 360, 470, 300, 540, 390, 330, 480, 420};

INSTANTIATE_TEST_SUITE_P(
    RhythmReading, PWavesOrFibrillation,
    ::testing::Values(PWaveCase{"regular, P waves like the median's", kRegular, 0.95, true},
                      PWaveCase{"regular, P waves fairly like the median's", kRegular, 0.73, true},
                      PWaveCase{"regular, P spans unlike the median's", kRegular, 0.5, false},
                      PWaveCase{"irregular, P waves like the median's", kIrregular, 0.95, true},
                      PWaveCase{"irregular, a hump only fairly like single beats", kIrregular, 0.73, false},
                      PWaveCase{"irregular, P spans unlike the median's", kIrregular, 0.5, false}));

// ---- the statement ----

std::vector<int> statementsOf(const LeadSignals& leads, int rate)
{
    const AnalysisResult r = Analyzer().analyzeWithData(leads, rate, 70, "y", "m", false, false);
    EXPECT_FALSE(r.error) << r.errorText;
    return r.autoInterpretationCodes;
}

bool has(const std::vector<int>& codes, int code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST(AtrialFibrillationStatement, FibrillatoryWavesBehindARegularVentricularRhythm)
{
    const Model model(regularWithoutP());
    const int rate = model.rate();
    const auto samples = model.leads()[0].size();
    const std::vector<int> fibrillating = statementsOf(withAtrialWaves(model.leads(), fibrillatoryWaves(samples, rate, 60.0)), rate);
    EXPECT_TRUE(has(fibrillating, kAtrialFibrillation));
    const AnalysisResult r = Analyzer().analyzeWithData(withAtrialWaves(model.leads(), fibrillatoryWaves(samples, rate, 60.0)),
                                                        rate, 70, "y", "m", false, false);
    EXPECT_TRUE(has(r.minnesotaCodes, kMinnesotaAtrialFibrillation));
    EXPECT_FALSE(r.globals.prMs) << "no PR interval without P waves";

    const std::vector<int> flutter = statementsOf(withAtrialWaves(model.leads(), flutterWaves(samples, rate, 120.0)), rate);
    EXPECT_FALSE(has(flutter, kAtrialFibrillation)) << "flutter waves keep a steady cycle";
    const std::vector<int> quiet = statementsOf(model.leads(), rate);
    EXPECT_FALSE(has(quiet, kAtrialFibrillation));
    EXPECT_TRUE(has(quiet, kJunctionalRhythm));
}

TEST(AtrialFibrillationStatement, PrematureBeatsWithoutVisiblePWavesAreNoFibrillation)
{
    Model::Options o = regularWithoutP();
    o.prematureVentricularEvery = 4;
    o.seconds = 12.0;
    const Model model(o);
    EXPECT_FALSE(has(statementsOf(model.leads(), model.rate()), kAtrialFibrillation))
        << "premature beats with compensatory pauses in a regular rhythm";
}

} // namespace
} // namespace corvana
