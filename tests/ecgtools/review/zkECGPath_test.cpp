#include "ecgtools/review/zkECGPath.h"
#include "ecgtools/util/EcgBatch.h"

#include "tests/ecgtools/review/PathPieces.h"
#include "tests/ecgtools/review/TextRecorder.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <set>

namespace corvana {

using corvana::test::countPulses;
using corvana::test::isPulse;
using corvana::test::near;
using corvana::test::pathPieces;
using corvana::test::TextRecorder;

namespace {

constexpr float kPix = 5;
constexpr float kRateY = 10;
constexpr float kStep = 0.25f;   // 25 mm/s at 500 samples/s, 5 px/mm

// Twelve leads of `samples` values; lead l, sample i holds l * 100000 + i, so every
// drawn point says which lead and sample it came from (at rateY 10, pix 5: y = base − v/20).
std::vector<std::vector<double>> numberedLeads(std::size_t samples, std::size_t leads = 12)
{
    std::vector<std::vector<double>> out(leads);
    for (std::size_t l = 0; l < leads; ++l)
        for (std::size_t i = 0; i < samples; ++i)
            out[l].push_back(static_cast<double>(l * 100000 + i));
    return out;
}

double sampleAt(double y, double baseline)
{
    return (baseline - y) * 1000.0 / (kRateY * kPix);
}

double baseline(double zeroY, int row, double lineSpace)
{
    return zeroY + (row + 0.66) * lineSpace;
}

// Traces are the pieces that are neither pulses nor two-point marks.
std::vector<std::vector<QPointF>> traces(const QPainterPath& path)
{
    auto pieces = pathPieces(path);
    std::erase_if(pieces, [](const auto& p) { return p.size() == 2 || (p.size() == 6 && countPulses({p}) == 1); });
    return pieces;
}

struct PulseRowCase
{
    float lineSpaceMm;
    std::size_t pulses;
};

class PulsePerRow : public testing::TestWithParam<PulseRowCase>
{
};

TEST_P(PulsePerRow, EvenLeadsGetAPulseOnlyWhenTheRowIsHighEnough)
{
    const auto leads = numberedLeads(40);
    const float lineSpace = GetParam().lineSpaceMm * kPix;
    const QPainterPath path = zkECGPath::build12x1Path(leads, 10, kStep, 20, kRateY, lineSpace, kPix);
    const auto pieces = pathPieces(path);
    EXPECT_EQ(countPulses(pieces), GetParam().pulses);
    for (int lead = 1; lead < 12; lead += 2) {
        const double y = baseline(20, lead, lineSpace);
        EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [&](const auto& p) { return isPulse(p, 10, y, kRateY, kPix); }))
            << "lead " << lead;
    }
    // Every trace starts 5 mm after zeroX, pulse or not.
    const auto lines = traces(path);
    ASSERT_EQ(lines.size(), 12u);
    for (const auto& trace : lines)
        EXPECT_FLOAT_EQ(trace.front().x(), 10 + 5 * kPix);
}

// 12 rows of 14 mm hold the 10 mm pulse with room to spare; a row of less does not.
INSTANTIATE_TEST_SUITE_P(RowHeights, PulsePerRow,
                         testing::Values(PulseRowCase{14.0f, 12}, PulseRowCase{20.0f, 12}, PulseRowCase{13.9f, 6},
                                         PulseRowCase{13.0f, 6}),
                         [](const auto& info) { return "Row" + std::to_string(static_cast<int>(info.param.lineSpaceMm * 10)) + "tenthsMm"; });

TEST(zkECGPath, TraceSamplesAreScaledByGainAndStepped)
{
    const std::vector<std::vector<float>> leads(12, std::vector<float>{0, 1000, -500});
    const QPainterPath path = zkECGPath::build12x1Path(leads, 0, kStep, 0, kRateY, 100, kPix);
    const auto lines = traces(path);
    ASSERT_EQ(lines.size(), 12u);
    const double y0 = 66;
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_TRUE(near(lines[0][0].x(), 25) && near(lines[0][0].y(), y0));
    EXPECT_TRUE(near(lines[0][1].x(), 25.25) && near(lines[0][1].y(), y0 - 50));   // 1 mV = 10 mm = 50 px
    EXPECT_TRUE(near(lines[0][2].x(), 25.5) && near(lines[0][2].y(), y0 + 25));
}

TEST(zkECGPath, SampleTypesDrawAlike)
{
    const std::vector<int16_t> values{0, 120, -340, 560};
    const std::vector<std::vector<int16_t>> asInt(12, values);
    const std::vector<std::vector<double>> asDouble(12, std::vector<double>(values.begin(), values.end()));
    corvana::EcgBatch batch;
    batch.fill(values);
    const QPainterPath a = zkECGPath::build12x1Path(asInt, 3, kStep, 4, kRateY, 70, kPix);
    EXPECT_EQ(a, zkECGPath::build12x1Path(asDouble, 3, kStep, 4, kRateY, 70, kPix));
    EXPECT_EQ(a, zkECGPath::build12x1Path(batch, 3, kStep, 4, kRateY, 70, kPix));
}

TEST(zkECGPath, CustomAndLimbSelectRowsInLeadOrder)
{
    const auto leads = numberedLeads(10);
    const std::vector<bool> custom{false, true, false, false, false, false, false, false, false, false, true};
    const auto lines = traces(zkECGPath::buildCustomPath(leads, 0, kStep, 0, kRateY, 100, kPix, custom));
    ASSERT_EQ(lines.size(), 2u);   // a short flag list counts the rest as unset
    EXPECT_NEAR(sampleAt(lines[0][0].y(), baseline(0, 0, 100)), 100000, 1e-2);   // II on row 0
    EXPECT_NEAR(sampleAt(lines[1][0].y(), baseline(0, 1, 100)), 1000000, 1e-1);  // V5 on row 1

    const auto limb = traces(zkECGPath::buildLIMBPath(leads, 0, kStep, 0, kRateY, 100, kPix));
    ASSERT_EQ(limb.size(), 6u);
    for (int row = 0; row < 6; ++row)
        EXPECT_NEAR(sampleAt(limb[row][0].y(), baseline(0, row, 100)), row * 100000.0, 1e-1);
}

TEST(zkECGPath, LimbNamesHangBelowTheirBaselines)
{
    corvana::test::qtApp();
    TextRecorder recorder;
    {
        QPainter painter(&recorder);
        zkECGPath::drawLIMBLeadName(painter, zkTextAttributes(), 10, 20, 100, kPix);
    }
    const QStringList expected{"I", "II", "III", "aVR", "aVL", "aVF"};
    ASSERT_EQ(recorder.items().size(), 6u);
    for (int row = 0; row < 6; ++row) {
        const auto& item = recorder.items()[static_cast<std::size_t>(row)];
        EXPECT_EQ(item.text, expected[row]);
        const double top = baseline(20, row, 100);
        EXPECT_GT(item.position.y(), top);
        EXPECT_LT(item.position.y(), top + zkECGPath::kLeadNameHeight);
        EXPECT_GE(item.position.x(), 10);
        EXPECT_LT(item.position.x(), 10 + 5 * kPix);
    }
}

// 3x4 of 2,500 samples at 5 px/mm and 0.25 px per sample: Q = 625, columns 156.25 px
// wide, and 625 − 100 = 525 samples per column after the 5 mm pulse.
TEST(zkECGPath, Simultaneous3x4ShowsTheSameSpanInEveryColumn)
{
    const auto leads = numberedLeads(2500);
    const float lineSpace = 100;
    const auto path = zkECGPath::build3x4Path(leads, 1, 300, 12.5f, kStep, 0, kRateY, lineSpace, kPix);
    ASSERT_TRUE(path.has_value());
    const auto pieces = pathPieces(*path);
    EXPECT_EQ(countPulses(pieces), 4u);   // I, II, III and the long lead
    const auto lines = traces(*path);
    ASSERT_EQ(lines.size(), 13u);
    for (int lead = 0; lead < 12; ++lead) {
        const auto& trace = lines[static_cast<std::size_t>(lead)];
        const double base = baseline(0, lead % 3, lineSpace);
        EXPECT_EQ(trace.size(), 525u) << "lead " << lead;
        EXPECT_FLOAT_EQ(trace.front().x(), 12.5f + (lead / 3) * 156.25f + 25);
        EXPECT_NEAR(sampleAt(trace.front().y(), base), lead * 100000.0 + 300, 0.1);
        EXPECT_NEAR(sampleAt(trace.back().y(), base), lead * 100000.0 + 824, 0.1);
    }
    const auto& longLead = lines.back();
    EXPECT_EQ(longLead.size(), 2500u);
    EXPECT_FLOAT_EQ(longLead.front().x(), 12.5f + 25);
    EXPECT_NEAR(sampleAt(longLead.front().y(), baseline(0, 3, lineSpace)), 100000, 0.1);
}

TEST(zkECGPath, Simultaneous3x4NeedsTwelveLeads)
{
    EXPECT_FALSE(zkECGPath::build3x4Path(numberedLeads(100, 11), 1, 0, 0, kStep, 0, kRateY, 100, kPix).has_value());
    EXPECT_FALSE(zkECGPath::build3x4Path(numberedLeads(100, 13), 1, 0, 0, kStep, 0, kRateY, 100, kPix).has_value());
}

struct StartCase
{
    int32_t from;
    std::size_t shortSamples;   // per short lead actually drawn
    double firstSample;
};

class StartBeyondRecord : public testing::TestWithParam<StartCase>
{
};

// Report pages start the short leads at a fixed sample; a short record must not be
// read past its end.
TEST_P(StartBeyondRecord, ShortLeadsAreClampedToTheRecord)
{
    const auto leads = numberedLeads(2500);
    const auto path = zkECGPath::build3x4Path(leads, 1, GetParam().from, 0, kStep, 0, kRateY, 100, kPix);
    ASSERT_TRUE(path.has_value());
    const auto lines = traces(*path);
    const std::size_t shortLeads = GetParam().shortSamples > 0 ? 12 : 0;
    ASSERT_EQ(lines.size(), shortLeads + 1);
    if (shortLeads > 0) {
        EXPECT_EQ(lines[0].size(), GetParam().shortSamples);
        EXPECT_NEAR(sampleAt(lines[0].front().y(), baseline(0, 0, 100)), GetParam().firstSample, 0.1);
    }
    EXPECT_EQ(lines.back().size(), 2500u);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartBeyondRecord,
                         testing::Values(StartCase{1975, 525, 1975}, StartCase{2400, 100, 2400},
                                         StartCase{2500, 0, 0}, StartCase{100000, 0, 0}, StartCase{-50, 525, 0}),
                         [](const auto& info) {
                             const int32_t from = info.param.from;
                             return (from < 0 ? "Minus" : "From") + std::to_string(std::abs(from));
                         });

TEST(zkECGPath, ShorterLeadsDrawWhatTheyHold)
{
    auto leads = numberedLeads(2500);
    leads[4].resize(200);
    leads[7].clear();
    const auto lines = traces(*zkECGPath::build3x4Path(leads, 4, 100, 0, kStep, 0, kRateY, 100, kPix));
    ASSERT_EQ(lines.size(), 12u);   // V2 has nothing to draw
    EXPECT_EQ(lines[4].size(), 100u);
    EXPECT_EQ(lines.back().size(), 200u);   // the long lead is the short aVL
}

struct LongLeadCase
{
    int64_t lead;
    bool drawn;
};

class LongLeadIndex : public testing::TestWithParam<LongLeadCase>
{
};

TEST_P(LongLeadIndex, ALeadThatIsNotThereLeavesTheRhythmRowEmpty)
{
    const auto leads = numberedLeads(400);
    const QPainterPath paths[] = {
        *zkECGPath::build3x4Path(leads, GetParam().lead, 0, 0, kStep, 0, kRateY, 100, kPix),
        zkECGPath::build3x4ContinuncePath(leads, GetParam().lead, 0, kStep, 0, kRateY, 100, kPix),
        zkECGPath::build6x2Path(leads, GetParam().lead, 0, 0, kStep, 0, kRateY, 100, kPix),
        zkECGPath::build6x2ContinuncePath(leads, GetParam().lead, 0, kStep, 0, kRateY, 100, kPix)};
    for (const QPainterPath& path : paths) {
        const auto pieces = pathPieces(path);
        const bool longRow = std::any_of(pieces.begin(), pieces.end(), [](const auto& p) { return p.size() == 400; });
        EXPECT_EQ(longRow, GetParam().drawn);
    }
}

INSTANTIATE_TEST_SUITE_P(Indexes, LongLeadIndex,
                         testing::Values(LongLeadCase{0, true}, LongLeadCase{11, true}, LongLeadCase{12, false},
                                         LongLeadCase{-1, false}, LongLeadCase{1LL << 40, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(zkECGPath, Continuous3x4ColumnsFollowOneAnother)
{
    const auto leads = numberedLeads(2500);
    const QPainterPath path = zkECGPath::build3x4ContinuncePath(leads, 1, 0, kStep, 0, kRateY, 100, kPix);
    const auto pieces = pathPieces(path);
    EXPECT_EQ(countPulses(pieces), 4u);
    std::size_t marks = 0;
    for (const auto& p : pieces)
        if (p.size() == 2) {
            ++marks;
            EXPECT_FLOAT_EQ(p[0].x(), p[1].x());
            EXPECT_FLOAT_EQ(p[0].y() - p[1].y(), 10 * kPix);
        }
    EXPECT_EQ(marks, 9u);
    const auto lines = traces(path);
    ASSERT_EQ(lines.size(), 13u);
    for (int lead = 0; lead < 12; ++lead) {
        const int column = lead / 3;
        const auto& trace = lines[static_cast<std::size_t>(lead)];
        EXPECT_EQ(trace.size(), 625u);
        EXPECT_FLOAT_EQ(trace.front().x(), column * 156.25f + 25);
        EXPECT_NEAR(sampleAt(trace.front().y(), baseline(0, lead % 3, 100)), lead * 100000.0 + column * 625, 0.1);
    }
}

TEST(zkECGPath, Continuous3x4OfThreeSamplesHasNoShortTraces)
{
    const QPainterPath path = zkECGPath::build3x4ContinuncePath(numberedLeads(3), 1, 0, kStep, 0, kRateY, 100, kPix);
    const auto pieces = pathPieces(path);
    EXPECT_EQ(countPulses(pieces), 4u);
    const auto lines = traces(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 3u);   // the long lead
}

TEST(zkECGPath, SixByTwoUsesHalvesAndASeventhRow)
{
    const auto leads = numberedLeads(2000);
    const float lineSpace = 80;
    const auto simultaneous = traces(zkECGPath::build6x2Path(leads, 10, 200, 0, kStep, 0, kRateY, lineSpace, kPix));
    ASSERT_EQ(simultaneous.size(), 13u);
    EXPECT_EQ(simultaneous[6].size(), 900u);   // 1000 − 100
    EXPECT_FLOAT_EQ(simultaneous[6].front().x(), 250 + 25);
    EXPECT_NEAR(sampleAt(simultaneous[6].front().y(), baseline(0, 0, lineSpace)), 600200, 0.1);
    EXPECT_NEAR(sampleAt(simultaneous.back().front().y(), baseline(0, 6, lineSpace)), 1000000, 0.1);

    const QPainterPath continuous = zkECGPath::build6x2ContinuncePath(leads, 10, 0, kStep, 0, kRateY, lineSpace, kPix);
    EXPECT_EQ(countPulses(pathPieces(continuous)), 7u);
    const auto lines = traces(continuous);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[11].size(), 1000u);
    EXPECT_NEAR(sampleAt(lines[11].front().y(), baseline(0, 5, lineSpace)), 1101000, 0.1);
}

TEST(zkECGPath, ThreeByFourNamesSitAboveTheirColumns)
{
    corvana::test::qtApp();
    TextRecorder recorder;
    const float ls = 100, width = 200;
    {
        QPainter painter(&recorder);
        zkECGPath::draw3x4LeadName(painter, zkTextAttributes(), 10, 5, width, 0, ls, kPix);
    }
    ASSERT_EQ(recorder.items().size(), 13u);
    const auto top = [&](const QString& name) { return recorder.find(name)->position; };
    EXPECT_EQ(recorder.items()[3].text, "V5");   // the long lead on row 3
    EXPECT_GT(recorder.items()[3].position.y(), baseline(0, 3, ls));
    // V1 (lead 6): column 2, row 0, 5 mm above the baseline.
    const QPointF v1 = top("V1");
    EXPECT_GE(v1.x(), 5 + 25 + 2 * width);
    EXPECT_LT(v1.x(), 5 + 50 + 2 * width);
    EXPECT_GT(v1.y(), baseline(0, 0, ls) - 25);
    EXPECT_LT(v1.y(), baseline(0, 0, ls) - 25 + zkECGPath::kLeadNameHeight);
}

TEST(zkECGPath, SixByTwoNamesOfTheSecondColumnUseWholeRowSteps)
{
    corvana::test::qtApp();
    TextRecorder recorder;
    const float ls = 100, width = 300;
    {
        QPainter painter(&recorder);
        zkECGPath::draw6x2LeadName(painter, zkTextAttributes(), 1, 0, width, 0, ls, kPix);
    }
    ASSERT_EQ(recorder.items().size(), 13u);
    EXPECT_EQ(recorder.items()[6].text, "II");
    const QPointF v3 = recorder.find("V3")->position;   // row 2
    EXPECT_GE(v3.x(), 25 + width);
    EXPECT_GT(v3.y(), 3 * ls - 25);
    EXPECT_LT(v3.y(), 3 * ls - 25 + zkECGPath::kLeadNameHeight);
}

TEST(zkECGPath, STTemplatesCarryZJAndJmsMarks)
{
    const auto templates = numberedLeads(300);
    const float ls = 90;
    const QPainterPath path = zkECGPath::build12x1STPath(templates, 40, 120, 160, 30, 20, kRateY, 0.5f, ls, kPix);
    const auto pieces = pathPieces(path);
    EXPECT_EQ(countPulses(pieces), 0u);
    std::set<double> markXs;
    std::size_t marks = 0;
    for (const auto& p : pieces)
        if (p.size() == 2) {
            ++marks;
            markXs.insert(p[0].x());
            EXPECT_FLOAT_EQ(p[1].y() - p[0].y(), 4 * kPix);
        }
    EXPECT_EQ(marks, 36u);
    EXPECT_EQ(markXs, (std::set<double>{50, 90, 110}));
    const auto lines = traces(path);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_FLOAT_EQ(lines[3].front().x(), 30);
    EXPECT_NEAR(sampleAt(lines[3].front().y(), baseline(20, 3, ls)), 300000, 0.1);
}

struct STValueCase
{
    float uv;
    uint64_t unit;
    const char* value;
    const char* unitText;
};

class STValueText : public testing::TestWithParam<STValueCase>
{
};

TEST_P(STValueText, FormatsLevelInTheChosenUnit)
{
    EXPECT_EQ(zkECGPath::stValueText(GetParam().uv, GetParam().unit), GetParam().value);
    EXPECT_EQ(zkECGPath::stUnitText(GetParam().unit), GetParam().unitText);
}

INSTANTIATE_TEST_SUITE_P(Units, STValueText,
                         testing::Values(STValueCase{150, 2, "1.5", "mm"}, STValueCase{150, 1, "0.15", "mV"},
                                         STValueCase{-75, 2, "-0.8", "mm"}, STValueCase{-75, 0, "-0.07", "mV"},
                                         // A level that rounds to zero has no sign.
                                         STValueCase{-4, 2, "0.0", "mm"}, STValueCase{-4, 3, "0.00", "mV"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index) + info.param.unitText; });

TEST(zkECGPath, STValuesAndSlopesSitBesideTheirRows)
{
    corvana::test::qtApp();
    TextRecorder recorder;
    const std::vector<float> uvs{150, -50};
    const std::vector<float> slopes{1.25f, -0.5f};
    {
        QPainter painter(&recorder);
        zkECGPath::draw12x1STValue(painter, zkTextAttributes({}, Qt::black, Qt::AlignRight),
                                   zkTextAttributes({}, Qt::black, Qt::AlignLeft), uvs, 2, slopes, 100, 50, 300, 80);
    }
    std::vector<QString> texts;
    for (const auto& item : recorder.items())
        texts.push_back(item.text);
    // The slopes in the levels' unit.
    EXPECT_EQ(texts, (std::vector<QString>{"1.5", "mm", "12.50", "mm/s", "-0.5", "mm", "-5.00", "mm/s"}));
    const auto& items = recorder.items();
    EXPECT_LT(items[0].position.x(), 100 + 300 - 61.4172);   // value right-aligned before the unit column
    EXPECT_GE(items[1].position.x(), 100 + 300 - 53.1495 - 0.01);
    EXPECT_GT(items[4].position.y(), 50 + 80 + 10);           // second row, 10 below its top
    EXPECT_GT(items[6].position.y(), 50 + 80 + 40);

    TextRecorder millivolts;
    {
        QPainter painter(&millivolts);
        zkECGPath::draw12x1STValue(painter, zkTextAttributes({}, Qt::black, Qt::AlignRight),
                                   zkTextAttributes({}, Qt::black, Qt::AlignLeft), uvs, 3, slopes, 100, 50, 300, 80);
    }
    texts.clear();
    for (const auto& item : millivolts.items())
        texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<QString>{"0.15", "mV", "1.25", "mV/s", "-0.05", "mV", "-0.50", "mV/s"}));
}

struct GridCase
{
    const char* name;
    QPainterPath (*build)(const QRectF&, float);
    std::vector<double> rows;
    std::vector<double> columns;
};

std::pair<std::vector<double>, std::vector<double>> gridLinePositions(const QPainterPath& path)
{
    std::vector<double> rows, columns;
    for (const auto& p : pathPieces(path)) {
        if (near(p[0].y(), p[1].y()))
            rows.push_back(p[0].y());
        else
            columns.push_back(p[0].x());
    }
    return {rows, columns};
}

TEST(zkECGPath, GridsOfTheTenMillimetreExample)
{
    const QRectF rect(0, 0, 100, 50);
    const auto [rows10, columns10] = gridLinePositions(zkECGPath::buildBg_10mmLinesIn(rect, 5));
    EXPECT_EQ(rows10, (std::vector<double>{0, 50}));
    EXPECT_EQ(columns10, (std::vector<double>{0, 50, 100}));
    const auto [rows5, columns5] = gridLinePositions(zkECGPath::buildBg_5mmLinesIn(rect, 5));
    EXPECT_EQ(rows5, (std::vector<double>{25}));
    EXPECT_EQ(columns5, (std::vector<double>{25, 75}));
    const auto [rows1, columns1] = gridLinePositions(zkECGPath::buildBg_mmLinesIn(rect, 5));
    EXPECT_EQ(rows1.size(), 11u - 3u);
    EXPECT_EQ(columns1.size(), 21u - 5u);
}

TEST(zkECGPath, GridsTogetherDrawEveryMillimetreOnce)
{
    const QRectF rect(10.5, 20, 73, 41);
    const float pix = 11.811f;
    std::multiset<double> rows, columns;
    for (auto build : {&zkECGPath::buildBg_mmLinesIn, &zkECGPath::buildBg_5mmLinesIn, &zkECGPath::buildBg_10mmLinesIn}) {
        const auto [r, c] = gridLinePositions(build(rect, pix));
        rows.insert(r.begin(), r.end());
        columns.insert(c.begin(), c.end());
    }
    EXPECT_EQ(rows.size(), 4u);      // 41 / 11.811 → lines at 0..3 mm
    EXPECT_EQ(columns.size(), 7u);   // 73 / 11.811 → lines at 0..6 mm
    EXPECT_EQ(std::set<double>(rows.begin(), rows.end()).size(), rows.size());
    EXPECT_EQ(std::set<double>(columns.begin(), columns.end()).size(), columns.size());
    EXPECT_FLOAT_EQ(*rows.begin(), 20);
    EXPECT_FLOAT_EQ(*columns.begin(), 10.5f);
}

TEST(zkECGPath, NoStepOrNoScaleDrawsNothing)
{
    const auto leads = numberedLeads(50);
    EXPECT_TRUE(zkECGPath::build12x1Path(leads, 0, 0, 0, kRateY, 70, kPix).isEmpty());
    EXPECT_TRUE(zkECGPath::build6x2Path(leads, 1, 0, 0, std::numeric_limits<float>::infinity(), 0, kRateY, 70, kPix)
                    .isEmpty());
    EXPECT_TRUE(zkECGPath::buildBg_mmLinesIn(QRectF(0, 0, 100, 100), 0).isEmpty());
    EXPECT_TRUE(zkECGPath::buildBg_10mmLinesIn(QRectF(0, 0, 100, 100), -2).isEmpty());
}

TEST(zkECGPath, OneLineFollowsItsMiddleLine)
{
    const std::vector<float> values{0, 200, -400};
    const QPainterPath path = zkECGPath::buildOneLineECG(values, 7, 2, 30, kRateY, kPix);
    const auto pieces = pathPieces(path);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0], (std::vector<QPointF>{{7, 30}, {9, 20}, {11, 50}}));
    const QPainterPath::Element last = path.elementAt(path.elementCount() - 1);
    EXPECT_TRUE(last.isMoveTo() && last.x == -1 && last.y == -1);

    const QPainterPath empty = zkECGPath::buildOneLineECG(std::vector<float>{}, 7, 2, 30, kRateY, kPix);
    ASSERT_EQ(empty.elementCount(), 1);
    EXPECT_EQ(QPointF(empty.elementAt(0)), QPointF(-1, -1));
}

} // namespace

} // namespace corvana
