#include "app/report/UIReportSampleCardiacBottomCellView.h"
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"
#include "app/report/UIReportSampleCardiacUpCellView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "app/report/ReportDrawing.h"
#include "app/report/UIReportBaseObject.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/support/QtApp.h"
#include "tests/support/SyntheticEcg.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <ostream>

namespace corvana {
namespace {

using Row = UIReportSampleCardiacBottomSTCellView;

const QSizeF kPortrait(191.97357, 289.01025);
const QSizeF kLandscape(289.01025, 191.97357);

// Every line drawn in a column (beats and marks of all its rows) in column pixels: a tall
// wave runs into the rows next to its own.
QList<QLineF> columnLines(const QList<Row>& rows)
{
    QList<QLineF> lines;
    qreal top = 0;
    for (const Row& row : rows) {
        const QPolygonF beat = row.traceLine().translated(0, top);
        for (qsizetype i = 1; i < beat.size(); ++i)
            lines.append(QLineF(beat[i - 1], beat[i]));
        for (const QLineF& mark : row.markLines())
            lines.append(mark.translated(0, top));
        top += row.size().height();
    }
    return lines;
}

// The values of each row lie inside the column and no line drawn in it runs through them
// (the traces are 3 px wide: 2 px either side count).
void expectValuesClear(const QList<Row>& rows, const std::string& where)
{
    const QList<QLineF> lines = columnLines(rows);
    qreal top = 0;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        const QRectF values = row.valueRect();
        EXPECT_FALSE(values.isEmpty()) << where << " lead " << k;
        EXPECT_GE(values.left(), 0) << where << " lead " << k;
        EXPECT_LE(values.right(), row.size().width()) << where << " lead " << k;
        const QRectF onColumn = values.translated(0, top).adjusted(-2, -2, 2, 2);
        const auto through = std::count_if(lines.begin(), lines.end(),
                                           [&onColumn](const QLineF& line) { return ReportDrawing::crosses(line, onColumn); });
        EXPECT_EQ(through, 0) << where << " lead " << k << ": the values at (" << values.x() << ", " << values.y()
                              << ") lie under the trace";
        top += row.size().height();
    }
}

// A beat as the ST measurement keeps it: one second from 0.4 s before the R wave, the R wave
// from 0.7 mV in lead I up to 1.8 mV in V6, a 0.35 mV T wave 300 ms after it.
UIReportSampleCardiacBottomCellView::STData measuredBeats()
{
    UIReportSampleCardiacBottomCellView::STData data;
    data.rate = 500;
    for (int lead = 0; lead < 12; ++lead) {
        QList<int16_t> beat;
        for (int k = 0; k < 500; ++k)
            beat.append(int16_t(test::syntheticBeatUv(k * 2.0 - 400.0) * (0.6 + 0.1 * lead)));
        data.templates.append(beat);
        data.uvs.append(int16_t(-141 + 20 * lead));
        data.slopes.append(0.8f - 0.15f * float(lead));
    }
    data.z = 150;
    data.j = 215;
    data.jms = 80;
    return data;
}

struct ColumnCase
{
    const char* name;
    QSizeF column;
};

void PrintTo(const ColumnCase& c, std::ostream* os)
{
    *os << c.name;
}

class CyclesColumnValues : public ::testing::TestWithParam<ColumnCase>
{
protected:
    // The values are measured with the application's fonts.
    void SetUp() override { test::qtApp(); }
};

// The ST level and slope of each lead are printed where no beat runs, also when a one-second
// beat fills most of a narrow portrait column and tall R waves reach into the next rows.
TEST_P(CyclesColumnValues, ValuesLieWhereNoTraceRuns)
{
    for (uint32_t unit : {2u, 3u}) {
        const QList<Row> rows = UIReportSampleCardiacBottomCellView::rows(GetParam().column, measuredBeats(), true, unit);
        ASSERT_EQ(rows.size(), 12);
        expectValuesClear(rows, std::string(GetParam().name) + (unit == 2 ? " mm" : " mV"));
    }
}

INSTANTIATE_TEST_SUITE_P(Paper, CyclesColumnValues,
                         ::testing::Values(ColumnCase{"portrait_six", QSizeF((2267.4 - 35.433) / 6, 2923.5 - 590)},
                                           ColumnCase{"portrait_four", QSizeF((2267.4 - 35.433) / 4, 2923.5 - 590)},
                                           ColumnCase{"landscape_six", QSizeF((3413.5 - 35.433) / 6, 1857.4 - 590)},
                                           ColumnCase{"landscape_four", QSizeF((3413.5 - 35.433) / 4, 1857.4 - 590)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A template as the ST measurement averages it at `heartRate`: one second from 0.4 s before
// the R wave, the beats before and after it where they fall in that second. P and T waves come
// closer to the R wave as the heart beats faster.
UIReportSampleCardiacBottomCellView::STData beatsAt(float heartRate)
{
    constexpr int kRate = 500;
    constexpr int kR = 200;
    const double rrMs = 60000.0 / heartRate;
    const double k = rrMs / 800.0;
    const auto beat = [k](double ms) {
        const double waves[][3] = {{-170 * k, 150, 25 * k}, {-25, -100, 8}, {0, 1200, 10}, {25, -250, 8}, {300 * k, 300, 45 * k}};
        double uv = 0;
        for (const auto& w : waves)
            uv += w[1] * std::exp(-0.5 * std::pow((ms - w[0]) / w[2], 2));
        return uv;
    };
    UIReportSampleCardiacBottomCellView::STData data;
    data.rate = kRate;
    data.heartRate = heartRate;
    for (int lead = 0; lead < 12; ++lead) {
        QList<int16_t> samples;
        for (int i = 0; i < kRate; ++i) {
            const double ms = (i - kR) * 1000.0 / kRate;
            double uv = 0;
            for (int n = -3; n <= 3; ++n)
                uv += beat(ms - n * rrMs);
            samples.append(int16_t(uv * (0.6 + 0.1 * lead)));
        }
        data.templates.append(samples);
        data.uvs.append(int16_t(-100 + 10 * lead));
        data.slopes.append(0.5f);
    }
    data.z = kR - 25;
    data.j = kR + 30;
    data.jms = 80;
    return data;
}

// The values of a drawn beat in µV, from its line in row pixels.
QList<double> drawnValues(const Row& row)
{
    QList<double> values;
    for (const QPointF& point : row.traceLine())
        values.append((row.size().height() / 2 - point.y()) / (10 * 11.811) * 1000);
    return values;
}

// How many separate runs of the line lie above `level`.
int runsAbove(const QList<double>& values, double level)
{
    int runs = 0;
    bool above = false;
    for (double v : values) {
        if (v > level && !above)
            ++runs;
        above = v > level;
    }
    return runs;
}

class CyclesColumnBeats : public ::testing::TestWithParam<float>
{
protected:
    void SetUp() override { test::qtApp(); }
};

// At any heart rate each lead shows one beat, its own P and T waves whole and nothing of the
// beats before and after it, inside the column.
TEST_P(CyclesColumnBeats, EachTemplateShowsOneBeatInsideItsColumn)
{
    const float heartRate = GetParam();
    for (const QSizeF& column : {QSizeF((2267.4 - 35.433) / 6, 2923.5 - 590), QSizeF((3413.5 - 35.433) / 6, 1857.4 - 590)}) {
        const QList<Row> rows = UIReportSampleCardiacBottomCellView::rows(column, beatsAt(heartRate), true, 2);
        ASSERT_EQ(rows.size(), 12);
        for (qsizetype k = 0; k < rows.size(); ++k) {
            const Row& row = rows[k];
            const double scale = 0.6 + 0.1 * double(k);
            const QList<double> values = drawnValues(row);
            ASSERT_FALSE(values.isEmpty());
            EXPECT_EQ(runsAbove(values, 600 * scale), 1) << heartRate << " /min, lead " << k << ": R waves";
            // The own T wave's peak (300 µV) and the P wave (150 µV) show; no second T wave.
            EXPECT_EQ(runsAbove(values, 250 * scale), 2) << heartRate << " /min, lead " << k << ": R and T waves";
            EXPECT_EQ(runsAbove(values, 120 * scale), 3) << heartRate << " /min, lead " << k << ": P, R and T waves";
            const QRectF drawn = row.traceLine().boundingRect();
            EXPECT_GE(drawn.left(), 0) << heartRate << " /min, lead " << k;
            EXPECT_LE(drawn.right(), row.size().width()) << heartRate << " /min, lead " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HeartRates, CyclesColumnBeats, ::testing::Values(60.0f, 100.0f, 130.0f, 160.0f, 185.0f),
                         [](const auto& info) { return std::to_string(int(info.param)) + "_per_min"; });

// One lead's row of a six-column portrait page: aVF, a flat template at 500 /s, ST in mm.
class CyclesRow : public ::testing::Test
{
protected:
    void SetUp() override { test::qtApp(); }

    static Row flatRow()
    {
        Row row(kSize, 2);
        row.setRate(500);
        row.setLead(5);
        row.setStTemplate(QList<int16_t>(300, 0));
        return row;
    }
    static QImage painted(const Row& row, const QColor& paper = Qt::white)
    {
        QImage image = ReportDrawing::canvas(kSize, paper);
        QPainter painter(&image);
        for (Row::Layer layer : Row::kLayers)
            UIReportSampleCardiacBottomCellView::paint(painter, {row}, layer, QRectF(image.rect()));
        return image;
    }

    static inline const QSizeF kSize{(2267.4 - 35.433) / 6, (2923.5 - 590) / 12};
};

using CyclesLeadName = CyclesRow;
using CyclesValues = CyclesRow;

// The lead name stands on a white box over the grid, under the beat: a beat that must run through
// it is drawn whole over it, as on paper, and the box hides none of its line.
TEST_F(CyclesLeadName, StandsOnWhiteUnderTheBeat)
{
    Row named = flatRow();
    QList<int16_t> high(300, 0);
    for (int i = 0; i < 80; ++i)
        high[i] = 600; // 6 mm up: through the name
    named.setStTemplate(high);
    Row unnamed = named;
    named.setShowLeadName(true);
    ASSERT_TRUE(named.traceLine().boundingRect().intersects(named.nameRect()));
    const QRect name = named.nameBox().toAlignedRect();
    const QColor grid = ReportDrawing::hex("67babd");
    const QImage withName = painted(named, grid);
    test::keepForLooking(withName, QStringLiteral("cycles_lead_name_box"));
    const QRgb beat = qRgb(0x1f, 0x3b, 0x4d);
    const int beatInk = test::countColor(painted(unnamed, grid), name, beat, 4);
    ASSERT_GT(beatInk, 0);
    // The name's dark text beside the line may darken a fringe pixel to the line's colour.
    EXPECT_GE(test::countColor(withName, name, beat, 4), beatInk) << "the name hides the beat";
    EXPECT_GT(test::countColor(withName, name, qRgb(255, 255, 255), 0), 0) << "no white box under the name";
}

// The level and slope stand on white: painted over the grid's 10 mm line colour everywhere, the
// values' box is as it is on white paper, so no grid line runs through a minus sign.
TEST_F(CyclesValues, StandOnWhiteOverTheGrid)
{
    Row row = flatRow();
    row.setUv(-19.0f);
    row.setSlope(-0.09f);
    row.setValueRect(QRectF(QPointF(20, 10), row.valueBlockSize()));
    const QImage onGrid = painted(row, ReportDrawing::hex("67babd"));
    test::keepForLooking(onGrid, QStringLiteral("cycles_values_on_grid"));
    const QRect values = row.valueRect().toAlignedRect().adjusted(1, 1, -1, -1);
    EXPECT_EQ(onGrid.copy(values), painted(row).copy(values)) << "grid ink around the values";
}

class CyclesPageLayout : public test::Records
{
protected:
    // Bruce: the resting phase, three stages of 3 minutes and recovery, as the demo runs it.
    StressTest* bruce(QList<int> stages = {180, 180, 180, 180})
    {
        test::RecordedShape shape;
        shape.stageSeconds = stages;
        shape.events = false;
        return test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    }
    NSStressTestDataManager files;
};

// Every column names its leads, so that a lead can be followed across the phases.
TEST_F(CyclesPageLayout, EveryColumnNamesItsLeads)
{
    StressTest* stress = bruce();
    UIReportSampleCardiacView view(test::paperSettings(kPortrait));
    view.setTest(stress, &files);
    const int columns = int(view.lowerColumnFrames(1).size());
    ASSERT_EQ(columns, 5);
    for (int column = 0; column < columns; ++column) {
        const QList<Row> rows = view.lowerRows(1, column);
        ASSERT_EQ(rows.size(), 12);
        for (const Row& row : rows)
            EXPECT_TRUE(row.showsLeadName()) << "column " << column;
        expectValuesClear(rows, "recorded column " + std::to_string(column));
    }
}

struct SpreadCase
{
    int phases;
    QList<int> perPage;
};

// Phases are spread evenly over the pages the report counts, so that a continuation page is
// laid out like the first: columns of the same width, not one narrow column and an empty grid.
TEST_F(CyclesPageLayout, ContinuationPagesAreLaidOutLikeTheFirst)
{
    const SpreadCase cases[] = {
        {7, {4, 3}}, {6, {6}}, {8, {4, 4}}, {12, {6, 6}}, {13, {5, 5, 3}}, {2, {2}},
    };
    for (const SpreadCase& c : cases) {
        StressTest* stress = bruce(QList<int>(c.phases - 1, 20));
        UIReportSampleCardiacView view(test::paperSettings(kPortrait));
        view.setTest(stress, &files);
        ASSERT_EQ(view.pageCount(), int(c.perPage.size())) << c.phases;
        const qreal width = (view.paperSize().width() - UIReportSampleCardiacView::kLowerRightMargin) / c.perPage.first();
        QList<StoredObject*> shown;
        for (int page = 1; page <= view.pageCount(); ++page) {
            const QList<StoredObject*> phases = view.phasesOfPage(page);
            EXPECT_EQ(phases.size(), c.perPage[page - 1]) << c.phases << " phases, page " << page;
            shown += phases;
            for (const QRectF& frame : view.lowerColumnFrames(page))
                EXPECT_NEAR(frame.width(), width, 0.01) << c.phases << " phases, page " << page;
        }
        EXPECT_EQ(shown, UIReportSampleCardiacView::phases(*stress)) << c.phases;
    }
}

// Read back from the page image: the continuation page's last column holds a beat as the first
// page's does, and no column of either page is left without ST traces.
TEST_F(CyclesPageLayout, ContinuationPageImageFillsItsColumns)
{
    StressTest* stress = bruce(QList<int>(6, 20));
    for (const QSizeF& paper : {kPortrait, kLandscape}) {
        UIReportSampleCardiacView view(test::paperSettings(paper));
        view.setTest(stress, &files);
        ASSERT_EQ(view.pageCount(), 2);
        const QImage base = UIReportBaseObject::buildBaseImage(UIReportBaseObject::PageHeader::fromTest(*stress),
                                                               QStringLiteral("Cardiology"), paper);
        for (int page = 1; page <= 2; ++page) {
            const QImage image = view.buildReportWithBaseImage(base, page, page, 2);
            const char* orientation = paper.width() > paper.height() ? "landscape" : "portrait";
            test::keepForLooking(image, QStringLiteral("cycles_%1_page_%2").arg(QLatin1String(orientation)).arg(page));
            const qreal top = UIReportBaseObject::contentTop(image.size());
            const QList<QRectF> frames = view.lowerColumnFrames(page);
            ASSERT_FALSE(frames.isEmpty());
            // The columns reach the same share of the page's width on both pages.
            EXPECT_GT(frames.last().right(), 0.7 * view.paperSize().width()) << "page " << page;
            for (const QRectF& frame : frames) {
                const QRect onPage = frame.translated(0, top).toAlignedRect();
                EXPECT_GT(test::countColor(image, onPage, qRgb(0x1f, 0x3b, 0x4d), 8), 2000) << "page " << page;
            }
        }
    }
}

} // namespace
} // namespace corvana
