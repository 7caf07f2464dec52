// rest-eval end to end: LUDB-style delineation merged over the leads, a synthetic 12-lead record
// with its true marks written here, and the LUDB recordings (skipped when they are not
// installed) with the agreement the analysis reaches on them.
#include "tests/support/TempFolder.h"
#include "tests/support/TestPaths.h"
#include "tools/rest-eval/RestEvaluation.h"

#include "libs/quendra/Analyzer.h"
#include "tests/libs/quendra/TwelveLeadModel.h"
#include "tools/rest-eval/LudbReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace corvana {
namespace {

namespace fs = std::filesystem;

constexpr int kOnset = 39, kOffset = 40, kP = 24, kQrs = 1, kT = 27;

// One wave of a lead: onset, peak and offset samples; an onset of -1 leaves the "(" out.
struct Wave
{
    int code, onset, peak, offset;
};

std::vector<WfdbAnnotation> annotations(const std::vector<Wave>& waves)
{
    std::vector<WfdbAnnotation> out;
    for (const Wave& w : waves) {
        if (w.onset >= 0)
            out.push_back({w.onset, kOnset, {}});
        out.push_back({w.peak, w.code, {}});
        out.push_back({w.offset, kOffset, {}});
    }
    return out;
}

TEST(LudbReference, MergesTheLeadsBeatByBeat)
{
    std::array<std::vector<WfdbAnnotation>, 12> leads;
    // Two beats at 500 per second; lead II starts each wave earlier and ends it later.
    leads[0] = annotations({{kP, 100, 125, 150}, {kQrs, 200, 220, 245}, {kT, 320, 380, 420},
                            {kP, 600, 625, 650}, {kQrs, 700, 720, 745}, {kT, 820, 880, 920}});
    leads[1] = annotations({{kP, 95, 125, 155}, {kQrs, 195, 222, 250}, {kT, 320, 380, 430},
                            {kP, -1, 625, 655}, {kQrs, 690, 721, 760}, {kT, 820, 880, 940}});
    LudbReference reference;
    reference.build(leads, 500);
    ASSERT_EQ(reference.beats().size(), 2u);
    const LudbReference::Beat& first = reference.beats()[0];
    EXPECT_EQ(first.pOn, 95);
    EXPECT_EQ(first.pOff, 155);
    EXPECT_EQ(first.qrsOn, 195);
    EXPECT_EQ(first.qrsOff, 250);
    EXPECT_EQ(first.tOff, 430);
    EXPECT_EQ(reference.beats()[1].pOn, 600) << "a P wave without its onset leaves the other lead's";

    const LudbReference::Intervals iv = reference.intervals();
    EXPECT_DOUBLE_EQ(*iv.qrs, ((250 - 195) + (760 - 690)) / 2.0 * 2.0);
    EXPECT_DOUBLE_EQ(*iv.qt, ((430 - 195) + (940 - 690)) / 2.0 * 2.0);
    EXPECT_DOUBLE_EQ(*iv.p, ((155 - 95) + (655 - 600)) / 2.0 * 2.0);
}

TEST(LudbReference, LeavingOneLeadOutPassesOverItsStrayMark)
{
    std::array<std::vector<WfdbAnnotation>, 12> leads;
    // Three leads; lead III starts the QRS 30 samples before the others and ends it 40 after.
    leads[0] = annotations({{kQrs, 200, 220, 245}});
    leads[1] = annotations({{kQrs, 195, 222, 250}});
    leads[2] = annotations({{kQrs, 170, 221, 290}});
    leads[3] = annotations({{kP, -1, 125, 150}});
    LudbReference reference(1);
    reference.build(leads, 500);
    ASSERT_EQ(reference.beats().size(), 1u);
    const LudbReference::Beat& beat = reference.beats()[0];
    EXPECT_EQ(beat.qrsOn, 195);
    EXPECT_EQ(beat.qrsOff, 250);
    EXPECT_EQ(beat.pOff, 150) << "a mark only one lead has stays";
    EXPECT_EQ(beat.pOn, -1);
}

class RestEvalOnSynthetic : public ::testing::Test
{
protected:
    // RECORD.hea and RECORD.dat in format 16 at 1000 units per mV, the leads named as LUDB names them.
    void writeRecord(const std::string& record, const LeadSignals& leads, int rate)
    {
        std::ofstream hea(record + ".hea");
        hea << "syn 12 " << rate << " " << leads[0].size() << "\n";
        for (const char* name : LudbReference::leadSuffixes())
            hea << "syn.dat 16 1000(0)/mV 16 0 0 0 0 " << name << "\n";
        hea << "#<age>: 63\n#<sex>: F\n";
        std::ofstream dat(record + ".dat", std::ios::binary);
        for (std::size_t n = 0; n < leads[0].size(); ++n) {
            for (const auto& lead : leads) {
                dat.put(static_cast<char>(lead[n] & 0xFF));
                dat.put(static_cast<char>((lead[n] >> 8) & 0xFF));
            }
        }
    }

    // Every lead annotated with the model's true P, QRS and T of each beat.
    void writeDelineation(const std::string& record, const test::TwelveLeadModel& model, const test::TwelveLeadModel::Options& o)
    {
        const auto ms = [&o](double value) { return static_cast<int>(std::lround(value * o.rate / 1000.0)); };
        std::vector<Wave> waves;
        for (int onset : model.qrsOnsets()) {
            const int pOn = onset - ms(o.prMs);
            waves.push_back({kP, pOn, pOn + ms(o.pMs / 2), pOn + ms(o.pMs)});
            waves.push_back({kQrs, onset, onset + ms(o.qrsMs / 2), onset + ms(o.qrsMs)});
            waves.push_back({kT, onset + ms(0.55 * o.qtMs), onset + ms(0.78 * o.qtMs), onset + ms(o.qtMs)});
        }
        for (const char* suffix : LudbReference::leadSuffixes())
            writeAnnotationFile(record + "." + suffix, annotations(waves));
    }

    static void writeAnnotationFile(const std::string& path, const std::vector<WfdbAnnotation>& marks)
    {
        std::ofstream out(path, std::ios::binary);
        long long time = 0;
        const auto word = [&out](unsigned w) {
            out.put(static_cast<char>(w & 0xFF));
            out.put(static_cast<char>(w >> 8));
        };
        for (const WfdbAnnotation& a : marks) {
            word((static_cast<unsigned>(a.code) << 10) | static_cast<unsigned>(a.sample - time));
            time = a.sample;
        }
        word(0);
    }

    const test::TempFolder dir{"rest-eval"};
};

double field(const std::string& line, const std::string& name)
{
    const auto at = line.find(" " + name + " ");
    return at == std::string::npos ? -999.0 : std::atof(line.c_str() + at + name.size() + 2);
}

TEST_F(RestEvalOnSynthetic, PrintsMarksIntervalsCodesAndTheReference)
{
    test::TwelveLeadModel::Options o;
    const test::TwelveLeadModel model(o);
    const std::string record = (dir / "syn").string();
    writeRecord(record, model.leads(), o.rate);
    writeDelineation(record, model, o);

    RestRecord loaded;
    std::string error;
    ASSERT_TRUE(RestEvaluation::load(record, loaded, error)) << error;
    EXPECT_EQ(loaded.leads, model.leads());
    EXPECT_EQ(loaded.age, 63);
    EXPECT_EQ(loaded.gender, "f");
    LudbReference reference;
    ASSERT_TRUE(reference.load(record, loaded.rate, error)) << error;
    const AnalysisResult result =
        Analyzer().analyzeWithData(loaded.leads, loaded.rate, loaded.age, "y", loaded.gender, false, false);
    const std::vector<std::string> lines = RestEvaluation::report(loaded, result, &reference);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].starts_with("marks pon ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("intervals hr 60 ")) << lines[1];
    EXPECT_EQ(lines[2], "codes 101 1");
    EXPECT_DOUBLE_EQ(field(lines[3], "p"), o.pMs);
    EXPECT_DOUBLE_EQ(field(lines[3], "pr"), o.prMs);
    EXPECT_DOUBLE_EQ(field(lines[3], "qrs"), o.qrsMs);
    EXPECT_DOUBLE_EQ(field(lines[3], "qt"), o.qtMs);
    // The true marks in the median-beat window against the ones found.
    for (const char* mark : {"pon", "poff", "qrson", "qrsoff"})
        EXPECT_NEAR(field(lines[0], mark), field(lines[4], mark), 12.0) << mark;
    EXPECT_NEAR(field(lines[0], "toff"), field(lines[4], "toff"), 25.0);
}

TEST_F(RestEvalOnSynthetic, MissingPartsAreReported)
{
    RestRecord loaded;
    std::string error;
    EXPECT_FALSE(RestEvaluation::load((dir / "none").string(), loaded, error));
    EXPECT_NE(error.find("none.hea"), std::string::npos) << error;
    const std::string record = (dir / "syn").string();
    writeRecord(record, test::TwelveLeadModel({}).leads(), 500);
    LudbReference reference;
    EXPECT_FALSE(reference.load(record, 500, error));
    EXPECT_NE(error.find("syn.i"), std::string::npos) << error;
}

// Agreement with the expert marks of all 200 LUDB records: the floors the analysis reaches
// (tools/rest-eval/rest-table.py prints the whole table). QT stands within IEC 60601-2-51;
// the QRS agrees with the experts' second earliest onset and second latest offset over the
// leads, and comes out some 15 ms shorter than LUDB's global QRS, which takes the earliest
// and latest of twelve single-lead annotations.
struct Spread
{
    std::vector<double> differences;
    double mean() const { return std::accumulate(differences.begin(), differences.end(), 0.0) / differences.size(); }
    double sd() const
    {
        double sum = 0.0;
        for (double d : differences)
            sum += (d - mean()) * (d - mean());
        return std::sqrt(sum / (differences.size() - 1));
    }
    void add(std::optional<double> ours, std::optional<double> reference)
    {
        if (ours && reference)
            differences.push_back(*ours - *reference);
    }
};

TEST(RestEvalOnLudb, AgreesWithTheExpertMarks)
{
    const std::string folder = std::string(corvana::test::ecgDataDir()) + "/ludb/data/";
    if (!fs::exists(folder + "1.hea"))
        GTEST_SKIP() << "LUDB recordings not installed in " << folder;
    Spread p, pr, qrs, qt, robustQrs;
    int fibrillationFound = 0;
    for (int n = 1; n <= 200; ++n) {
        const std::string record = folder + std::to_string(n);
        RestRecord loaded;
        LudbReference reference, robust(1);
        std::string error;
        ASSERT_TRUE(RestEvaluation::load(record, loaded, error)) << error;
        ASSERT_TRUE(reference.load(record, loaded.rate, error)) << error;
        ASSERT_TRUE(robust.load(record, loaded.rate, error)) << error;
        const AnalysisResult r =
            Analyzer().analyzeWithData(loaded.leads, loaded.rate, loaded.age, "y", loaded.gender, false, false);
        ASSERT_FALSE(r.error) << record << ": " << r.errorText;
        const LudbReference::Intervals iv = reference.intervals();
        p.add(r.globals.pDurationMs, iv.p);
        pr.add(r.globals.prMs, iv.pr);
        qrs.add(r.globals.qrsMs, iv.qrs);
        robustQrs.add(r.globals.qrsMs, robust.intervals().qrs);
        qt.add(r.globals.qtMs, iv.qt);
        const auto& codes = r.autoInterpretationCodes;
        fibrillationFound += std::find(codes.begin(), codes.end(), 108) != codes.end()
            || std::find(codes.begin(), codes.end(), 109) != codes.end();
    }
    EXPECT_GE(p.differences.size(), 165u);
    EXPECT_LE(std::abs(p.mean()), 12.0);
    EXPECT_LE(p.sd(), 16.0);
    EXPECT_LE(std::abs(pr.mean()), 10.0);
    EXPECT_LE(pr.sd(), 13.0);
    EXPECT_EQ(qrs.differences.size(), 200u);
    EXPECT_NEAR(qrs.mean(), -16.0, 4.0);
    EXPECT_LE(qrs.sd(), 14.5);
    EXPECT_LE(std::abs(robustQrs.mean()), 10.0) << robustQrs.mean();
    EXPECT_LE(robustQrs.sd(), 15.0);
    EXPECT_LE(std::abs(qt.mean()), 12.0);
    EXPECT_LE(qt.sd(), 30.0);
    // LUDB holds 15 records in atrial fibrillation; a few more are read so (flutter, paced).
    EXPECT_GE(fibrillationFound, 11);
    EXPECT_LE(fibrillationFound, 20);
}

} // namespace
} // namespace corvana
