// The medians pages as a cardiologist reads them: every beat at 25 mm/s and 10 mm/mV, the gain
// of the millimetre paper under it, whole where it runs into its neighbours' rows, over the
// upper table and into the room under the last row; the page says so, and no page of the
// report says another gain.
#include "app/records/StaticSTResult.h"
#include "app/report/PageText.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportSampleCardiacBottomCellView.h"
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "app/report/UIReportViewController.h"
#include "tests/app/control/DemoBruceRun.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/PrintSettingsRecords.h"
#include "tests/app/report/RecordedReportTest.h"

#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace corvana {
namespace {

constexpr double kPixelsPerMm = 11.811; // 300 dpi
constexpr double kPaperGain = 10;       // mm/mV
const QRgb kTraceInk = qRgb(0x1f, 0x3b, 0x4d);
// The trace's own colour, apart from the page's text colour 294559 and the marks' 1d2023.
constexpr int kInkTolerance = 4;
// A 3 px pen stroked as segments against the same line stroked whole: a pixel either way, and
// a pixel for the rows each rounds to.
constexpr int kEdgeTolerance = 2;
const QString kStatedScale = QStringLiteral("25 mm/s 10 mm/mV");

struct MedianCase
{
    const char* name;
    bool landscape;
    int64_t layout;
};

void PrintTo(const MedianCase& c, std::ostream* os)
{
    *os << c.name;
}

// The print settings choose the whole report, in the case's orientation and layout.
class PagesAsReadMedians : public test::PrintSettingsKept<test::DemoBruceRun>,
                           public ::testing::WithParamInterface<MedianCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrintSettingsKept::SetUp());
        includeAll();
        orientation(GetParam().landscape);
        layout(GetParam().layout);
    }
};

// The templates' Z and J points, and the samples of their R peak and S trough.
constexpr int kZ = 140;
constexpr int kJ = 175;
constexpr int kRPeak = 150;
constexpr int kSTrough = 162;

// A beat of 400 samples: a P wave, the QRS from Z (R peak `rUv`, S trough `sUv`) back to the
// baseline before J, a slight ST depression and a T wave.
QList<int> beat(int rUv, int sUv)
{
    QList<int> samples(400, 0);
    const auto ramp = [&](int from, int to, int a, int b) {
        for (int k = from; k <= to; ++k)
            samples[k] = a + (b - a) * (k - from) / (to - from);
    };
    const auto wave = [&](int at, int uv, double width) {
        for (int k = 0; k < samples.size(); ++k)
            samples[k] += int(std::lround(uv * std::exp(-0.5 * std::pow((k - at) / width, 2))));
    };
    ramp(kZ, kRPeak, 0, rUv);
    ramp(kRPeak, kSTrough, rUv, sUv);
    ramp(kSTrough, kJ - 3, sUv, -60);
    for (int k = kJ - 3; k < 230; ++k)
        samples[k] = -60;
    wave(90, 120, 12);
    wave(270, 300, 25);
    return samples;
}

// The first and the last pixel row of `column` with trace ink between `top` and `bottom`; -1
// for both without any.
std::pair<int, int> inkExtent(const QImage& image, int column, int top, int bottom)
{
    int first = -1, last = -1;
    for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
        if (test::countColor(image, QRect(column, y, 1, 1), kTraceInk, kInkTolerance) > 0) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

// Each lead's template as a plain polyline at 25 mm/s and 10 mm/mV on its row's baseline, its
// Z point under the row's Z mark: how the beats stand on paper.
void drawPlainPolylines(QPainter& painter, const QList<UIReportSampleCardiacBottomSTCellView>& rows,
                        const QList<QList<int>>& templates, const QRectF& columnOnPage)
{
    const QList<float> tops = UIReportSampleCardiacBottomCellView::rowTops(columnOnPage.size());
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const UIReportSampleCardiacBottomSTCellView& row = rows[k];
        const double step = row.sampleStep();
        const double zX = columnOnPage.x() + row.markXs().first();
        const double baseline = columnOnPage.y() + tops[k] + row.size().height() / 2;
        // The samples the row shows: those from its left edge on, for its width.
        const double left = columnOnPage.x() + *row.templateLeft();
        const auto first = int(std::lround(kZ - (zX - left) / step));
        const auto count = int(std::lround(row.templateWidth() / step));
        QPolygonF line;
        for (int i = std::max(0, first); i < first + count && i < templates[k].size(); ++i)
            line << QPointF(zX + (i - kZ) * step, baseline - templates[k][i] * kPaperGain * kPixelsPerMm / 1000);
        painter.drawPolyline(line);
    }
}

// A tall R (+2.1 mV) and a deep S (-0.75 mV) in the first and the last row of every column: on
// the printed page each runs whole into its neighbours' rows, the first row's R over the upper
// table, the last row's S towards the page's foot; column by column the page's trace reaches as
// high and as low as the plain polylines of the templates. The page states its one scale, and no
// beat runs through a lead's values.
TEST_P(PagesAsReadMedians, EdgeRowsBeatsStandWholeAsThePlainPolyline)
{
    test::RecordedShape shape;
    shape.deepSeconds = 10;
    shape.warmSeconds = 10;
    shape.stageSeconds = {};
    shape.events = false;
    NSStressTestDataManager files;
    StressTest* stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    QList<QList<int>> templates;
    for (int lead = 0; lead < 12; ++lead)
        templates.append(lead == 0 || lead == 11 ? beat(2100, -750) : beat(800, -200));
    for (StaticLevel* level : {stress->staticECG(), stress->deepbreathing(), stress->warmup()}) {
        StaticSTResult* reference =
            StaticSTResult::initWith(templates, QList<int16_t>(12, -151), QList<float>(12, -0.9f), kZ, kJ, 80);
        reference->level = level;
        level->stresult = reference;
    }
    UIReportSampleCardiacView view;
    view.setTest(stress, &files);
    ASSERT_EQ(view.pageCount(), 1);
    const QImage base = UIReportBaseObject::buildBaseImageWithStress(*stress);
    ASSERT_EQ(UIReportBaseObject::isLandscape(base.size()), GetParam().landscape);
    const QImage page = view.buildReportWithBaseImage(base, 1, 1, 1).convertToFormat(QImage::Format_ARGB32);
    test::keepForLooking(page, QStringLiteral("medians_as_read_%1").arg(QLatin1String(GetParam().name)));

    QStringList stated;
    for (const PageText::Item& item : PageText::of(page))
        if (item.text.contains(QStringLiteral("mm/mV")))
            stated.append(item.text);
    EXPECT_EQ(stated.join(QStringLiteral(" | ")).toStdString(), kStatedScale.toStdString());

    QImage plain(page.size(), QImage::Format_ARGB32);
    plain.fill(Qt::white);
    QPainter painter(&plain);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(kTraceInk), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal top = UIReportBaseObject::contentTop(page.size());
    const QList<QRectF> frames = view.lowerColumnFrames(1);
    ASSERT_EQ(frames.size(), 3);
    for (int c = 0; c < 3; ++c)
        drawPlainPolylines(painter, view.lowerRows(1, c), templates, frames[c].translated(0, top));
    painter.end();
    test::keepForLooking(plain, QStringLiteral("medians_as_read_%1_plain").arg(QLatin1String(GetParam().name)));

    for (int c = 0; c < 3; ++c) {
        const QList<UIReportSampleCardiacBottomSTCellView> rows = view.lowerRows(1, c);
        const auto left = int(frames[c].x() + *rows[0].templateLeft());
        const auto right = int(frames[c].x() + *rows[0].templateLeft() + rows[0].templateWidth());
        QList<std::pair<int, int>> plainExtents, pageExtents;
        for (int x = left; x <= right; ++x) {
            plainExtents.append(inkExtent(plain, x, int(top), page.height() - 1));
            pageExtents.append(inkExtent(page, x, int(top), page.height() - 1));
        }
        // Column by column within the plain line's reach in that column and the ones beside it:
        // on the steep sides of a QRS a pixel to the side is many pixels up or down.
        int worst = 0;
        QString where;
        for (qsizetype i = 1; i + 1 < pageExtents.size(); ++i)
            for (const bool topEdge : {true, false}) {
                const auto edge = [topEdge](const std::pair<int, int>& e) { return topEdge ? e.first : e.second; };
                const auto [low, high] = std::minmax({edge(plainExtents[i - 1]), edge(plainExtents[i]),
                                                      edge(plainExtents[i + 1])});
                const int drawn = edge(pageExtents[i]);
                const int off = std::max(low - drawn, drawn - high);
                if (off > worst) {
                    worst = off;
                    where = QStringLiteral("x %1: the %2 of the ink at y %3, of the plain line from %4 to %5")
                                .arg(left + i).arg(QLatin1String(topEdge ? "top" : "bottom")).arg(drawn).arg(low).arg(high);
                }
            }
        EXPECT_LE(worst, kEdgeTolerance) << "column " << c + 1 << ", " << where.toStdString();
        const QList<float> tops = UIReportSampleCardiacBottomCellView::rowTops(frames[c].size());
        for (qsizetype k = 0; k < rows.size(); ++k) {
            const QRect values = rows[k].valueRect().translated(frames[c].topLeft() + QPointF(0, top + tops[k]))
                                     .toAlignedRect().adjusted(1, 1, -1, -1);
            EXPECT_EQ(test::countColor(page, values, kTraceInk, kInkTolerance), 0)
                << "column " << c + 1 << " lead " << k + 1 << ": a beat runs through the values";
        }
    }
    // The R of the first row stands over the upper table; in landscape the S of the last row
    // runs on past the lower block.
    const QList<UIReportSampleCardiacBottomSTCellView> first = view.lowerRows(1, 0);
    const double firstBaseline = top + frames[0].y() + first[0].size().height() / 2;
    const double rX = frames[0].x() + first[0].markXs().first() + (kRPeak - kZ) * first[0].sampleStep();
    EXPECT_LT(inkExtent(page, int(rX), int(top), page.height() - 1).first,
              top + UIReportSampleCardiacView::kUpperHeight)
        << "the R peak should stand " << 2.1 * kPaperGain << " mm over the baseline at y " << firstBaseline;
    if (GetParam().landscape) {
        const double sX = frames[0].x() + first[11].markXs().first() + (kSTrough - kZ) * first[11].sampleStep();
        EXPECT_GT(inkExtent(page, int(sX), int(top), page.height() - 1).second, top + view.paperSize().height())
            << "the last row's S stops at the lower block's foot";
    }
}

// The whole report of the nine-minute demo test as its PDF: every page that states a gain at
// 25 mm/s states 10 mm/mV, and each medians page states "25 mm/s 10 mm/mV".
TEST_P(PagesAsReadMedians, NoPageOfTheReportStatesAnotherGain)
{
    StressTest* test = toReviewOnTheDemo();
    ASSERT_NE(test, nullptr);
    UIReportViewController window(&recording);
    window.setTest(test);
    QStringList captions;
    const qsizetype count = window.buildFullReport(&captions).size();
    QString error;
    const QString pdf = window.buildPDF(&error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QStringList pages =
        test::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
            .split(u'\f');
    ASSERT_GE(pages.size(), count);
    static const QRegularExpression kScale(QStringLiteral("([0-9.]+) ?mm/s +([0-9.]+) ?mm/mV"));
    int medians = 0;
    for (qsizetype k = 0; k < count; ++k) {
        const std::string which = QStringLiteral("page %1 (%2)").arg(k + 1).arg(captions[k]).toStdString();
        QStringList scales;
        for (const QRegularExpressionMatch& match : kScale.globalMatch(pages[k])) {
            scales.append(match.captured(0));
            if (match.captured(1).toFloat() == 25) {
                EXPECT_EQ(match.captured(2).toFloat(), kPaperGain) << which << " states " << match.captured(0).toStdString();
            }
        }
        EXPECT_EQ(pages[k].count(QStringLiteral("mm/mV")), scales.size()) << which << ": a gain stated without its speed";
        if (captions[k] == QStringLiteral("Cycles")) {
            ++medians;
            EXPECT_EQ(scales.join(QStringLiteral(" | ")).toStdString(), kStatedScale.toStdString()) << which;
        }
    }
    EXPECT_GT(medians, 0) << "the report has no medians page";
}

INSTANTIATE_TEST_SUITE_P(Paper, PagesAsReadMedians,
                         ::testing::Values(MedianCase{"Landscape", true, PrintPageSettings::kLayout3x4},
                                           MedianCase{"Portrait", false, PrintPageSettings::kLayout12x1}),
                         [](const ::testing::TestParamInfo<MedianCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
