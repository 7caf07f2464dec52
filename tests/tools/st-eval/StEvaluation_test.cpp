// st-eval end to end: a synthetic record of known ST written here, and the reference recordings
// (skipped when they are not installed) with the floors the library reaches on them.
#include "tests/support/TempFolder.h"
#include "tests/support/TestPaths.h"
#include "tools/st-eval/StEvaluation.h"

#include "tools/st-ecg-gen/SyntheticStEcg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace corvana {

namespace fs = std::filesystem;

TEST(StEval, LeadNamesOfSignals)
{
    struct Case {
        const char* description;
        int lead;
    };
    for (const Case& c : {Case{"MLII", 1}, Case{"ii", 1}, Case{"I", 0}, Case{"avr", 3}, Case{"aVF", 5}, Case{"V1", 6},
                          Case{"v6", 11}, Case{"V7", -1}, Case{"vx", -1}, Case{"", -1}})
        EXPECT_EQ(leadIndexOf(c.description), c.lead) << c.description;
}

class StEvalOnSynthetic : public ::testing::Test {
protected:
    const test::TempFolder m_dir{"st-eval"};
};

TEST_F(StEvalOnSynthetic, MeasuresEveryLeadAndScoresTheBeats)
{
    SyntheticStEcg::Options options;
    options.seconds = 60.0;
    options.ectopicEvery = 8;
    const SyntheticStEcg ecg(options);
    const std::string record = (m_dir / "syn").string();
    ASSERT_TRUE(ecg.writeRecord(record));

    StEvalResult result;
    std::string error;
    ASSERT_TRUE(evaluateSt(record, StEvalOptions{}, result, error)) << error;
    ASSERT_EQ(result.leads.size(), 12u);
    for (std::size_t lead = 0; lead < 12; ++lead) {
        EXPECT_EQ(result.leads[lead].lead, SyntheticStEcg::leadName(static_cast<int>(lead)));
        EXPECT_NEAR(result.leads[lead].st60, ecg.truth()[lead].st60, 12.0) << result.leads[lead].lead;
        EXPECT_NEAR(result.leads[lead].st80, ecg.truth()[lead].st80, 12.0) << result.leads[lead].lead;
    }
    ASSERT_TRUE(result.scored);
    EXPECT_EQ(result.counts.beats, static_cast<int>(ecg.beats().size())); // under ten minutes: from the start
    EXPECT_GE(result.counts.tp, result.counts.beats - 3);                 // the detector's learning span
    EXPECT_EQ(result.counts.fp, 0);
}

TEST_F(StEvalOnSynthetic, MissingPartsAreReported)
{
    StEvalResult result;
    std::string error;
    EXPECT_FALSE(evaluateSt((m_dir / "none").string(), StEvalOptions{}, result, error));
    EXPECT_NE(error.find("none.hea"), std::string::npos) << error;

    SyntheticStEcg::Options options;
    options.seconds = 10.0;
    const std::string record = (m_dir / "syn").string();
    ASSERT_TRUE(SyntheticStEcg(options).writeRecord(record));
    EXPECT_TRUE(evaluateSt(record, StEvalOptions{"none", 0.0}, result, error)) << error;
    EXPECT_FALSE(result.scored);
    EXPECT_FALSE(evaluateSt(record, StEvalOptions{"atr", 100.0}, result, error)); // no delineation files
    EXPECT_NE(error.find("syn.i"), std::string::npos) << error;
}

// A case on one of the reference recordings (its `record` relative to the data folder); the
// test is skipped when the recordings are not installed.
template <class Case>
class OnReferenceRecord : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        const fs::path path = fs::path(corvana::test::ecgDataDir()) / this->GetParam().record;
        if (!fs::exists(path.string() + ".hea"))
            GTEST_SKIP() << "reference recordings not found in " << corvana::test::ecgDataDir()
                         << " (set CORVANA_ECG_DATA)";
        record_ = path.string();
    }

    std::string record_;
};

struct BeatFloor {
    const char* record;
    double minSe;
    double minPpv;
};

class StEvalBeats : public OnReferenceRecord<BeatFloor> {};

TEST_P(StEvalBeats, ReachesItsFloors)
{
    const BeatFloor& c = GetParam();
    StEvalResult result;
    std::string error;
    ASSERT_TRUE(evaluateSt(record_, StEvalOptions{}, result, error)) << error;
    ASSERT_TRUE(result.scored);
    EXPECT_GE(result.counts.sensitivityPercent(), c.minSe);
    EXPECT_GE(result.counts.positivePredictivityPercent(), c.minPpv);
}

// Measured: 100 99.95/100.00, 103 and 200 (electrode artefacts on V1 while MLII is clean)
// 99.83/99.54 and 99.35/99.03, 203 (multiform ventricular beats, noise) 99.36/98.17 and 208
// (frequent ventricular beats, couplets) 99.43/99.26; st-eval-all.sh over all 48 records gives
// the whole figure.
INSTANTIATE_TEST_SUITE_P(MitBih, StEvalBeats,
                         ::testing::Values(BeatFloor{"mitdb/100", 99.9, 99.9}, BeatFloor{"mitdb/103", 99.7, 99.3},
                                           BeatFloor{"mitdb/200", 99.2, 98.8}, BeatFloor{"mitdb/203", 98.5, 97.5},
                                           BeatFloor{"mitdb/208", 99.0, 99.0}),
                         [](const auto& info) { return std::string(info.param.record).substr(6); });

struct ShiftCase {
    const char* record;
    double toleranceUv;
};

class StEvalLudb : public OnReferenceRecord<ShiftCase> {};

// A known ST shift added to real 12-lead beats between each lead's QRS end and T end moves the
// measured ST by that much; in a paced record too, whose pacemaker pulses must not be taken for
// the QRS (its leads end their QRS up to 40 ms apart, hence the wider tolerance).
TEST_P(StEvalLudb, AddedStShiftIsMeasured)
{
    const ShiftCase& c = GetParam();
    StEvalResult result;
    std::string error;
    ASSERT_TRUE(evaluateSt(record_, StEvalOptions{"ii", -150.0}, result, error)) << error;
    ASSERT_EQ(result.shifted.size(), 12u);
    for (std::size_t lead = 0; lead < 12; ++lead) {
        EXPECT_NEAR(result.shifted[lead].st60 - result.leads[lead].st60, -150, c.toleranceUv) << result.leads[lead].lead;
        EXPECT_NEAR(result.shifted[lead].st80 - result.leads[lead].st80, -150, c.toleranceUv) << result.leads[lead].lead;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, StEvalLudb,
                         ::testing::Values(ShiftCase{"ludb/data/1", 10.0}, ShiftCase{"ludb/data/2", 10.0},
                                           ShiftCase{"ludb/data/5", 10.0}, ShiftCase{"ludb/data/34", 20.0}),
                         [](const auto& info) { return std::string(info.param.record).substr(10); });

} // namespace corvana
