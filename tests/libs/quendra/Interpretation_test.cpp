// Interpretation statements and Minnesota Code terms of the resting analysis on synthetic
// 12-lead recordings built to meet one published criterion each (TwelveLeadModel.h).
#include "libs/quendra/Analyzer.h"
#include "tests/libs/quendra/TwelveLeadModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace corvana {
namespace {

using Model = test::TwelveLeadModel;

// A row changes the model's default options and names what has to come out. The code lists are
// checked by membership, so further codes do not fail a row; an unwanted one has to be named in
// notStatements, as the atrial fibrillation row does with 101.
struct Case
{
    const char* name;
    std::function<void(Model::Options&)> change;
    std::vector<int> statements;  // all of them in the interpretation
    std::vector<int> minnesota;   // all of them among the Minnesota terms
    int overall;                  // 1 normal, 2 otherwise normal, 3 borderline, 4 abnormal
    std::vector<int> notStatements = {};
};

// GoogleTest finds this overload by argument-dependent lookup and shows the name for a failing
// row; without it the struct would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Interpretation : public ::testing::TestWithParam<Case>
{
};

// Puts a space after each code, for the failure messages; an empty list gives an empty text.
std::string listed(const std::vector<int>& codes)
{
    std::string text;
    for (int code : codes)
        text += std::to_string(code) + " ";
    return text;
}

TEST_P(Interpretation, NamesWhatTheRecordingShows)
{
    // The options start from the defaults for each row, so no row sees the changes of another.
    Model::Options o;
    GetParam().change(o);
    const AnalysisResult r = Analyzer().analyzeWithData(Model(o).leads(), o.rate, 55, "y", "m", false, false);
    // Ends the test on an error, so the code lists are compared only for an analysis that
    // succeeded.
    ASSERT_FALSE(r.error) << r.errorText;
    const auto& got = r.autoInterpretationCodes;
    for (int code : GetParam().statements)
        EXPECT_NE(std::find(got.begin(), got.end(), code), got.end()) << code << " missing from " << listed(got);
    for (int code : GetParam().notStatements)
        EXPECT_EQ(std::find(got.begin(), got.end(), code), got.end()) << code << " in " << listed(got);
    for (int code : GetParam().minnesota)
        EXPECT_NE(std::find(r.minnesotaCodes.begin(), r.minnesotaCodes.end(), code), r.minnesotaCodes.end())
            << code << " missing from " << listed(r.minnesotaCodes);
    // back() on an empty vector is undefined, so an empty list has to end the test here.
    ASSERT_FALSE(got.empty());
    // The overall verdict is expected as the last code; a statement placed after it would fail the
    // row.
    EXPECT_EQ(got.back(), GetParam().overall) << listed(got);
}

// Some rows move further options to keep the waves apart. At 115 beats a minute RR is 522 ms, so
// with a PR of 130 the next P starts 392 ms after the QRS onset, behind the T end at 300; the
// default PR of 160 and QT of 400 would put it at 362, inside the T wave. At 38 beats a minute 12
// seconds hold 7 beats, 10 seconds 6. The right block adds 50 ms to the default 90 by itself.
INSTANTIATE_TEST_SUITE_P(
    Analyzer, Interpretation,
    ::testing::Values(
        Case{"normal", [](Model::Options&) {}, {101}, {}, 1},
        Case{"sinus tachycardia", [](Model::Options& o) { o.heartRate = 115; o.prMs = 130; o.qrsMs = 80; o.qtMs = 300; },
             {102}, {8070}, 2},
        Case{"sinus bradycardia", [](Model::Options& o) { o.heartRate = 52; o.qtMs = 420; }, {103}, {}, 2},
        Case{"marked sinus bradycardia", [](Model::Options& o) { o.heartRate = 38; o.seconds = 12; o.qtMs = 440; },
             {104}, {8080}, 3},
        Case{"first degree AV block", [](Model::Options& o) { o.prMs = 250; }, {101, 201}, {6030}, 3},
        Case{"short PR", [](Model::Options& o) { o.prMs = 105; o.pMs = 80; }, {215}, {6050}, 3},
        Case{"atrial fibrillation", [](Model::Options& o) { o.atrialFibrillation = true; o.heartRate = 80; },
             {108}, {8031}, 4, {101}},
        Case{"right bundle branch block", [](Model::Options& o) { o.rightBundleBranchBlock = true; o.qtMs = 440; },
             {206}, {7020}, 4},
        Case{"intraventricular conduction delay", [](Model::Options& o) { o.qrsMs = 140; o.qtMs = 460; },
             {213}, {7040}, 4},
        Case{"left axis", [](Model::Options& o) { o.qrsAxis = -40; }, {302}, {2010}, 3},
        Case{"right axis", [](Model::Options& o) { o.qrsAxis = 135; }, {303}, {2020}, 4},
        Case{"prolonged QT", [](Model::Options& o) { o.qtMs = 500; }, {216}, {}, 4},
        Case{"left ventricular voltage", [](Model::Options& o) { o.rUv = 6000; }, {401}, {3010}, 3},
        Case{"low voltage", [](Model::Options& o) { o.rUv = 300; o.tUv = 80; o.pUv = 60; }, {409}, {9010}, 4},
        Case{"lateral ST depression", [](Model::Options& o) { o.st = {-150, 0, 0}; }, {602}, {4010}, 4},
        Case{"inferior ST elevation with reciprocal depression", [](Model::Options& o) { o.st = {-100, 250, 0}; },
             {603, 510}, {9020}, 4},
        Case{"T wave inversion", [](Model::Options& o) { o.tUv = -300; }, {605}, {5020}, 4},
        Case{"premature ventricular beats", [](Model::Options& o) { o.prematureVentricularEvery = 4; },
             {101, 114}, {8012}, 3},
        Case{"ventricular bigeminy", [](Model::Options& o) { o.prematureVentricularEvery = 2; o.seconds = 12; },
             {115}, {8012}, 4},
        Case{"left atrial enlargement", [](Model::Options& o) { o.pMs = 135; o.prMs = 190; }, {405}, {}, 3},
        Case{"right atrial enlargement", [](Model::Options& o) { o.pUv = 320; }, {406}, {9030}, 3}));

// One recording is read three times with only the age arguments changed, so a differing result
// comes from these alone. The newborn call repeats the adult's 40 "y" and sets the first flag,
// which has to win over the age.
TEST(Interpretation, ChildrenAreNotJudgedByAdultAxisAndVoltageLimits)
{
    Model::Options o;
    o.qrsAxis = 120;
    o.rUv = 5000;
    const Model model(o);
    const auto adult = Analyzer().analyzeWithData(model.leads(), o.rate, 40, "y", "m", false, false);
    const auto child = Analyzer().analyzeWithData(model.leads(), o.rate, 96, "m", "m", false, false);
    const auto newBorn = Analyzer().analyzeWithData(model.leads(), o.rate, 40, "y", "m", true, false);
    const auto has = [](const AnalysisResult& r, int code) {
        return std::find(r.autoInterpretationCodes.begin(), r.autoInterpretationCodes.end(), code)
            != r.autoInterpretationCodes.end();
    };
    // Shows that the recording does bring up 303 in an adult; without this the two checks below
    // could pass on a recording that meets no axis limit.
    EXPECT_TRUE(has(adult, 303));
    EXPECT_FALSE(has(child, 303)) << "8 years";
    EXPECT_FALSE(has(newBorn, 303));
}

// The block that matters most before a stress test, where ST changes cannot be read.
TEST(Interpretation, LeftBundleBranchBlockIsNamed)
{
    // Unlike the right block, the model's left block adds no width of its own, so qrsMs is widened
    // here. Its two waves then span 0 to 82.5 ms and 52.5 to 150 ms and merge into one broad
    // complex.
    Model::Options o;
    o.leftBundleBranchBlock = true;
    o.qrsMs = 150;
    o.qtMs = 460;
    const AnalysisResult r = Analyzer().analyzeWithData(Model(o).leads(), o.rate, 60, "y", "m", false, false);
    ASSERT_FALSE(r.error) << r.errorText;
    const auto& got = r.autoInterpretationCodes;
    EXPECT_NE(std::find(got.begin(), got.end(), 208), got.end()) << listed(got);
    EXPECT_NE(std::find(r.minnesotaCodes.begin(), r.minnesotaCodes.end(), 7010), r.minnesotaCodes.end())
        << listed(r.minnesotaCodes);
    // The row with a plain 140 ms QRS expects 213, so width alone could bring it up here too; the
    // named block has to take its place.
    EXPECT_EQ(std::find(got.begin(), got.end(), 213), got.end()) << "not a non-specific delay";
}

} // namespace
} // namespace corvana
