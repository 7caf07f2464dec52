// qrs-eval end to end: a synthetic WFDB record written here, and the reference records with
// the floors the live detector reaches on them.
#include "tests/support/TempFolder.h"
#include "tests/support/TestPaths.h"
#include "tools/qrs-eval/QrsEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace corvana {

namespace fs = std::filesystem;
using corvana::QrsEvaluationOptions;
using corvana::QrsEvaluationResult;

TEST(QrsEvalResample, LinearInterpolationKeepsTimeAligned)
{
    // 360 -> 500 Hz: output n sits at input position n x 0.72.
    const std::vector<double> ramp = {0, 360, 720, 1080};
    const std::vector<double> out = corvana::resampleLinear(ramp, 360, 500);
    ASSERT_EQ(out.size(), 5u); // positions 0, 0.72, 1.44, 2.16, 2.88
    for (size_t n = 0; n < out.size(); ++n)
        EXPECT_NEAR(out[n], 360.0 * n * 0.72, 1e-9) << n;
    EXPECT_EQ(corvana::resampleLinear({}, 360, 500), std::vector<double>{});
    EXPECT_EQ(corvana::resampleLinear({7}, 360, 500), std::vector<double>{7});
}

namespace {

// A one-minute two-lead record at 360 Hz in format 212, 200 units per mV: a 1.2 mV R wave
// (Gaussian, 10 ms wide) and a 0.3 mV T wave every 0.8 s, the second lead at half size,
// plus 60 Hz mains of 0.1 mV; RECORD.atr marks every R peak as N.
class SyntheticRecord : public ::testing::Test {
protected:
    static constexpr int kFs = 360;
    static constexpr int kSamples = 60 * kFs;
    static constexpr int kBeatEvery = 288; // 0.8 s

    void SetUp() override
    {
        std::ofstream(m_dir / "syn.hea") << "syn 2 360 " << kSamples << "\n"
                                         << "syn.dat 212 200 11 0 0 0 0 MLII\nsyn.dat 212 200 11 0 0 0 0 V1\n";
        std::ofstream dat(m_dir / "syn.dat", std::ios::binary);
        for (int n = 0; n < kSamples; ++n) {
            const int a = static_cast<int>(std::lround(200.0 * millivolts(n)));
            const int b = a / 2;
            dat.put(static_cast<char>(a & 0xFF));
            dat.put(static_cast<char>(((a >> 8) & 0x0F) | ((b >> 4) & 0xF0)));
            dat.put(static_cast<char>(b & 0xFF));
        }
        std::ofstream atr(m_dir / "syn.atr", std::ios::binary);
        int last = 0;
        for (int peak = kBeatEvery / 2; peak < kSamples; peak += kBeatEvery) {
            const int word = (1 << 10) | (peak - last); // code N, time step below 1024
            atr.put(static_cast<char>(word & 0xFF));
            atr.put(static_cast<char>(word >> 8));
            last = peak;
            ++m_beats;
        }
        atr.put(0).put(0);
    }

    static double millivolts(int n)
    {
        const double t = static_cast<double>(n % kBeatEvery) / kFs;
        const double mid = static_cast<double>(kBeatEvery / 2) / kFs;
        const auto gauss = [t](double centre, double width) { return std::exp(-0.5 * std::pow((t - centre) / width, 2)); };
        return 1.2 * gauss(mid, 0.010) + 0.3 * gauss(mid + 0.25, 0.05)
            + 0.1 * std::sin(2 * std::numbers::pi * 60.0 * n / kFs);
    }

    std::string record() const { return (m_dir / "syn").string(); }

    const test::TempFolder m_dir{"qrs-eval"};
    int m_beats = 0;
};

} // namespace

TEST_F(SyntheticRecord, EveryBeatAfterLearningMatchesItsAnnotation)
{
    struct Case {
        int mains;
        bool smoothing;
    };
    // Each filter in front delays the beats differently; the scoring must date them back right.
    for (const Case& c : {Case{60, true}, Case{60, false}, Case{0, true}, Case{0, false}}) {
        QrsEvaluationResult result;
        std::string error;
        ASSERT_TRUE(corvana::evaluateRecord(record(), QrsEvaluationOptions{-1, c.mains, c.smoothing}, result, error))
            << error;
        EXPECT_EQ(result.record, "syn");
        EXPECT_EQ(result.inputs, (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(result.counts.beats, m_beats); // under ten minutes: scored from the start
        EXPECT_GE(result.counts.tp, m_beats - 4) << "mains " << c.mains << " smoothing " << c.smoothing;
        EXPECT_EQ(result.counts.fp, 0) << "mains " << c.mains << " smoothing " << c.smoothing;
    }
}

TEST_F(SyntheticRecord, MissingPartsAreReported)
{
    QrsEvaluationResult result;
    std::string error;
    EXPECT_FALSE(corvana::evaluateRecord(record(), QrsEvaluationOptions{2, 60, true}, result, error));
    EXPECT_NE(error.find("no signal 2"), std::string::npos) << error;
    fs::remove(m_dir / "syn.atr");
    EXPECT_FALSE(corvana::evaluateRecord(record(), QrsEvaluationOptions{}, result, error));
    EXPECT_NE(error.find("syn.atr"), std::string::npos) << error;
}

namespace {

struct ReferenceCase {
    const char* record; // path under the data folder
    int beats;          // reference beats from minute 5 on
    double minSe;       // floors a little below what the detector measures
    double minPpv;

    friend void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.record; }
};

class ReferenceRecords : public ::testing::TestWithParam<ReferenceCase> {};

} // namespace

TEST_P(ReferenceRecords, ReachesItsFloors)
{
    const ReferenceCase& c = GetParam();
    const fs::path path = fs::path(corvana::test::ecgDataDir()) / c.record;
    if (!fs::exists(path.string() + ".hea"))
        GTEST_SKIP() << "reference recordings not found in " << corvana::test::ecgDataDir()
                     << " (set CORVANA_ECG_DATA)";
    QrsEvaluationResult result;
    std::string error;
    ASSERT_TRUE(corvana::evaluateRecord(path.string(), QrsEvaluationOptions{}, result, error)) << error;
    EXPECT_EQ(result.counts.beats, c.beats);
    EXPECT_GE(result.counts.sensitivityPercent(), c.minSe);
    EXPECT_GE(result.counts.positivePredictivityPercent(), c.minPpv);
}

// Measured: 100 100.00/100.00, 105 98.05/96.66 (noisy), 108 88.24/87.65 (large P waves, noise),
// 203 95.28/98.58 (multiform ventricular beats), 118e00 90.08/73.29 (electrode motion at 0 dB).
INSTANTIATE_TEST_SUITE_P(Ec57, ReferenceRecords,
                         ::testing::Values(ReferenceCase{"mitdb/100", 1902, 99.5, 99.5},
                                           ReferenceCase{"mitdb/105", 2155, 97.5, 96.0},
                                           ReferenceCase{"mitdb/108", 1480, 87.0, 86.5},
                                           ReferenceCase{"mitdb/203", 2481, 94.5, 98.0},
                                           ReferenceCase{"nstdb/118e00", 1916, 89.0, 72.0}),
                         [](const auto& info) {
                             std::string name = info.param.record;
                             for (char& ch : name)
                                 if (ch == '/')
                                     ch = '_';
                             return name;
                         });

} // namespace corvana
