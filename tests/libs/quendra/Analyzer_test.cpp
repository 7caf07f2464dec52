// The resting analysis on synthetic 12-lead recordings whose intervals are known exactly
// (tests/libs/quendra/TwelveLeadModel.h): the marks, intervals, axes and texts it gives.
#include "libs/quendra/Analyzer.h"
#include "tests/libs/quendra/TwelveLeadModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace corvana {
namespace {

using quendra::kAllLeads;
using Model = test::TwelveLeadModel;

AnalysisResult analyse(const Model& model, int age = 50, const char* gender = "m")
{
    return Analyzer().analyzeWithData(model.leads(), model.rate(), age, "y", gender, false, false);
}

double markMs(const AnalysisResult& r, int mark)
{
    return r.onoff[kAllLeads][mark] * 1000.0 / r.samplingRate;
}

struct IntervalCase
{
    const char* name;
    Model::Options options;
};

void PrintTo(const IntervalCase& c, std::ostream* os)
{
    *os << c.name;
}

class KnownIntervals : public ::testing::TestWithParam<IntervalCase>
{
};

// A mark lies where the wave visibly leaves the baseline; a raised-cosine wave starts flat,
// so onsets come a little late and the T wave's offset a little early.
TEST_P(KnownIntervals, GlobalIntervalsAndMarksMatchTheModel)
{
    const Model::Options& o = GetParam().options;
    const Model model(o);
    const AnalysisResult r = analyse(model);
    ASSERT_FALSE(r.error) << r.errorText;
    EXPECT_NEAR(r.heartBeatRate, o.heartRate, 1.0);
    const AnalysisResult::Globals& g = r.globals;
    ASSERT_TRUE(g.qrsMs && g.qtMs);
    EXPECT_NEAR(*g.qrsMs, model.qrsTotalMs(), 12.0);
    EXPECT_NEAR(*g.qtMs, o.qtMs, 25.0);
    EXPECT_NEAR(*g.rrMs, 60000.0 / o.heartRate, 4.0);
    ASSERT_TRUE(g.prMs && g.pDurationMs);
    EXPECT_NEAR(*g.prMs, o.prMs, 12.0);
    EXPECT_NEAR(*g.pDurationMs, o.pMs, 15.0);
    // The QRS onset sits at the same place in every median beat: the beats were aligned.
    const int onsetInBeat = r.onoff[kAllLeads][quendra::QrsStart];
    const AnalysisResult::Beat& first = r.beats.front();
    EXPECT_NEAR(first.sample - r.templateOffset + onsetInBeat, model.qrsOnsets().front(), 0.006 * o.rate);
    EXPECT_LT(markMs(r, quendra::PEnd), markMs(r, quendra::QrsStart));
    EXPECT_LT(markMs(r, quendra::QrsEnd), markMs(r, quendra::TStart));
    EXPECT_LT(markMs(r, quendra::TStart), markMs(r, quendra::TEnd));
}

Model::Options with(double heartRate, double pr, double qrs, double qt, int rate = 500)
{
    Model::Options o;
    o.heartRate = heartRate;
    o.prMs = pr;
    o.qrsMs = qrs;
    o.qtMs = qt;
    o.rate = rate;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Analyzer, KnownIntervals,
    ::testing::Values(IntervalCase{"normal", with(60, 160, 90, 400)},
                      IntervalCase{"tachycardia", with(115, 130, 80, 300)},
                      IntervalCase{"long PR", with(70, 260, 90, 400)},
                      IntervalCase{"wide QRS", with(65, 170, 140, 460)},
                      IntervalCase{"250 per second", with(75, 170, 100, 380, 250)},
                      IntervalCase{"1000 per second", with(75, 170, 100, 380, 1000)},
                      IntervalCase{"noisy", [] {
                                       Model::Options o = with(72, 160, 90, 390);
                                       o.noiseUv = 20.0;
                                       return o;
                                   }()}));

TEST(Analyzer, AxesFollowTheHeartVector)
{
    for (const double axis : {-60.0, 0.0, 60.0, 120.0}) {
        Model::Options o;
        o.qrsAxis = axis;
        const AnalysisResult r = analyse(Model(o));
        ASSERT_TRUE(r.globals.qrsAxis) << axis;
        // The small septal and terminal waves pull the net QRS a little off the R wave.
        EXPECT_NEAR(*r.globals.qrsAxis, axis, 20.0) << axis;
        ASSERT_TRUE(r.globals.pAxis);
        EXPECT_NEAR(*r.globals.pAxis, 60.0, 10.0);
    }
}

TEST(Analyzer, MeasurementTextsCarryTheirUnits)
{
    const AnalysisResult r = analyse(Model(with(60, 160, 90, 400)));
    const auto& all = r.measurement[kAllLeads];
    for (const char* key : {"RR", "Pd", "PR", "QRS", "QT", "QTc", "QTcF", "QTdis"})
        EXPECT_TRUE(all.at(key).ends_with(" ms")) << key << ": " << all.at(key);
    for (const char* key : {"Paxis", "QRSaxis", "Taxis"})
        EXPECT_TRUE(all.at(key).ends_with("°")) << key;
    for (const char* key : {"RV1", "RV5", "SV1", "SV5"})
        EXPECT_TRUE(all.at(key).ends_with(" mV")) << key;
    EXPECT_EQ(all.at("RR"), "1000 ms");
    const auto named = [&all](const char* prefix) {
        return std::count_if(all.begin(), all.end(), [prefix](const auto& m) { return m.first.starts_with(prefix); });
    };
    EXPECT_EQ(named("QTmax("), 1);
    EXPECT_EQ(named("QTmin("), 1);
    for (int lead = 0; lead < quendra::kLeadCount; ++lead) {
        EXPECT_EQ(r.measurement[lead].count("QRS"), 1u) << lead;
        EXPECT_EQ(r.templates[lead].size(), r.templates[0].size());
    }
}

TEST(Analyzer, AbsentWavesReadAsDashes)
{
    Model::Options o = with(80, 160, 90, 380);
    o.atrialFibrillation = true;
    const AnalysisResult r = analyse(Model(o));
    EXPECT_EQ(r.onoff[kAllLeads][quendra::PStart], quendra::kAbsent);
    EXPECT_EQ(r.onoff[kAllLeads][quendra::PEnd], quendra::kAbsent);
    EXPECT_EQ(r.measurement[kAllLeads].at("PR"), "-- ms");
    EXPECT_EQ(r.measurement[kAllLeads].at("Paxis"), "--°");
    EXPECT_FALSE(r.globals.prMs);
}

struct Unusable
{
    const char* name;
    LeadSignals data;
    int rate;
};

void PrintTo(const Unusable& c, std::ostream* os)
{
    *os << c.name;
}

class UnusableRecording : public ::testing::TestWithParam<Unusable>
{
};

TEST_P(UnusableRecording, IsAnErrorWithTheQualityStatementOnly)
{
    const AnalysisResult r = Analyzer().analyzeWithData(GetParam().data, GetParam().rate, 50, "y", "f", false, false);
    EXPECT_TRUE(r.error);
    EXPECT_FALSE(r.errorText.empty());
    EXPECT_EQ(r.autoInterpretationCodes, std::vector<int>{5});
    EXPECT_EQ(r.minnesotaCodes, std::vector<int>{9080});
    EXPECT_EQ(r.heartBeatRate, 0);
}

LeadSignals flat(std::size_t samples)
{
    LeadSignals leads;
    for (auto& lead : leads)
        lead.assign(samples, 0);
    return leads;
}

LeadSignals oneLeadShort()
{
    LeadSignals leads = Model(with(60, 160, 90, 400)).leads();
    leads[quendra::V6].resize(500); // one second: what every lead holds is what counts
    return leads;
}

INSTANTIATE_TEST_SUITE_P(Analyzer, UnusableRecording,
                         ::testing::Values(Unusable{"empty", LeadSignals{}, 500},
                                           Unusable{"one second", flat(500), 500},
                                           Unusable{"flat line", flat(5000), 500},
                                           Unusable{"one lead short", oneLeadShort(), 500},
                                           Unusable{"no rate", Model(with(60, 160, 90, 400)).leads(), 0}));

} // namespace
} // namespace corvana

namespace corvana {
namespace {

// The clinician's marks replace the automatic ones; the analysis measures by them.
class ManualMarks : public ::testing::Test
{
protected:
    ManualMarks() : model(with(60, 160, 90, 400)), automatic(analyse(model)) {}

    AnalysisResult manual(int lead, const std::optional<Analyzer::Marks16>& onOff,
                          const std::optional<Analyzer::LeadMarks16>& onOffs) const
    {
        return Analyzer().analyzeManualWithData(model.leads(), model.rate(), 50, "y", "m", false, false, lead, onOff,
                                                onOffs);
    }
    static Analyzer::Marks16 marks16(const quendra::WaveMarks& marks)
    {
        Analyzer::Marks16 out;
        std::transform(marks.begin(), marks.end(), out.begin(), [](int m) { return static_cast<int16_t>(m); });
        return out;
    }
    Analyzer::LeadMarks16 leadMarks16() const
    {
        Analyzer::LeadMarks16 out;
        for (int lead = 0; lead < quendra::kLeadCount; ++lead)
            out[lead] = marks16(automatic.onoff[lead]);
        return out;
    }

    Model model;
    AnalysisResult automatic;
};

TEST_F(ManualMarks, GlobalMarksSetTheGlobalMeasurements)
{
    Analyzer::Marks16 global = marks16(automatic.onoff[kAllLeads]);
    global[quendra::QrsEnd] += 10; // 20 ms at 500 samples per second
    const AnalysisResult r = manual(-1, global, std::nullopt);
    for (int k = 0; k < quendra::kMarkCount; ++k)
        EXPECT_EQ(r.onoff[kAllLeads][k], global[k]) << k;
    EXPECT_DOUBLE_EQ(*r.globals.qrsMs, *automatic.globals.qrsMs + 20.0);
    EXPECT_EQ(r.measurement[kAllLeads].at("QRS"), std::to_string(static_cast<int>(*r.globals.qrsMs)) + " ms");
    for (int lead = 0; lead < quendra::kLeadCount; ++lead)
        EXPECT_EQ(r.onoff[lead], automatic.onoff[lead]) << "per-lead marks stay automatic";
    EXPECT_EQ(r.templates, automatic.templates);
}

TEST_F(ManualMarks, LeadMarksSetTheirLeadOnly)
{
    Analyzer::LeadMarks16 leads = leadMarks16();
    leads[quendra::V2][quendra::QrsEnd] += 5;
    const AnalysisResult r = manual(quendra::V2, std::nullopt, leads);
    EXPECT_EQ(r.onoff[quendra::V2][quendra::QrsEnd], automatic.onoff[quendra::V2][quendra::QrsEnd] + 5);
    EXPECT_NE(r.measurement[quendra::V2].at("QRS"), automatic.measurement[quendra::V2].at("QRS"));
    EXPECT_EQ(r.measurement[quendra::V3], automatic.measurement[quendra::V3]);
    EXPECT_EQ(r.onoff[kAllLeads], automatic.onoff[kAllLeads]) << "global marks stay automatic";
}

TEST_F(ManualMarks, MarksOutOfOrderOrOutsideTheBeatAreRefused)
{
    Analyzer::Marks16 reversed = marks16(automatic.onoff[kAllLeads]);
    std::swap(reversed[quendra::QrsStart], reversed[quendra::QrsEnd]);
    EXPECT_EQ(manual(-1, reversed, std::nullopt).onoff[kAllLeads], automatic.onoff[kAllLeads]);
    Analyzer::Marks16 beyond = marks16(automatic.onoff[kAllLeads]);
    beyond[quendra::TEnd] = static_cast<int16_t>(automatic.templates[0].size());
    EXPECT_EQ(manual(-1, beyond, std::nullopt).onoff[kAllLeads], automatic.onoff[kAllLeads]);
}

TEST_F(ManualMarks, NegativeMarksTakeTheWaveAway)
{
    Analyzer::Marks16 noP = marks16(automatic.onoff[kAllLeads]);
    noP[quendra::PStart] = noP[quendra::PEnd] = -1;
    const AnalysisResult r = manual(-1, noP, std::nullopt);
    EXPECT_EQ(r.measurement[kAllLeads].at("PR"), "-- ms");
    const auto& codes = r.autoInterpretationCodes;
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 101), codes.end()) << "no P wave, no sinus rhythm";
}

TEST_F(ManualMarks, MarksOfTheOtherKindAreNotUsed)
{
    Analyzer::Marks16 global = marks16(automatic.onoff[kAllLeads]);
    global[quendra::QrsEnd] += 10;
    Analyzer::LeadMarks16 leads = leadMarks16();
    leads[quendra::I][quendra::QrsEnd] += 5;
    EXPECT_EQ(manual(-1, std::nullopt, leads).onoff, automatic.onoff) << "all leads take the global block";
    EXPECT_EQ(manual(quendra::I, global, std::nullopt).onoff, automatic.onoff) << "a lead takes the twelve blocks";
}

} // namespace
} // namespace corvana
