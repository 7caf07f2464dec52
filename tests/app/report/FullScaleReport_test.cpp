#include "app/report/NSMarkerReport.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/ReportDrawing.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportLeadTrendsView.h"
#include "app/report/UIReportMarkView.h"
#include "app/report/UIReportPanoContentView.h"
#include "app/report/UIReportPanoView.h"
#include "app/report/UIReportSampleCardiacBottomCellView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "app/report/UIReportTrendsView.h"
#include "ecgtools/review/zkECGPath.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/support/QtApp.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvana {
namespace {

constexpr QRgb kTrace = 0x1f3b4d;
constexpr QRgb kPrintedCurve = 0x178082;
// Anti-aliasing may tint the pixel next to a strip's edge.
constexpr qreal kEdgePixel = 1;

// Pixels of `rgb` in `region` that lie in none of the strips.
int inkOutside(const QImage& page, const QRect& region, QRgb rgb, const QList<QRectF>& strips)
{
    QImage outside = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&outside);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRectF& strip : strips)
        painter.fillRect(strip.adjusted(-kEdgePixel, -kEdgePixel, kEdgePixel, kEdgePixel), Qt::transparent);
    painter.end();
    return test::countColor(outside, region, rgb, 8);
}

// ---- The drawing helper -------------------------------------------------------------------

TEST(TraceStrip, ReachesTheNeighboursBaselinesAndNeverLessThanTwoMillivolts)
{
    EXPECT_EQ(ReportDrawing::traceStrip(10, 90, 500, 150, 50), QRectF(QPointF(10, 350), QPointF(90, 650)));
    EXPECT_EQ(ReportDrawing::traceStrip(10, 90, 500, 30, 50), QRectF(QPointF(10, 400), QPointF(90, 600)));
}

struct StripCase
{
    const char* name;
    QPolygonF line;
    QPolygonF kept;
};

class InStrip : public ::testing::TestWithParam<StripCase>
{
};

TEST_P(InStrip, HoldsPointsInsideAndKeepsFourAColumn)
{
    const QRectF strip(QPointF(0, 0), QPointF(100, 50));
    EXPECT_EQ(ReportDrawing::inStrip(GetParam().line, strip), GetParam().kept);
}

constexpr qreal kNaN = std::numeric_limits<qreal>::quiet_NaN();
constexpr qreal kInf = std::numeric_limits<qreal>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, InStrip,
    ::testing::Values(
        StripCase{"InsideStaysAsItIs", {{1, 10}, {2, 20}, {3, 15}}, {{1, 10}, {2, 20}, {3, 15}}},
        StripCase{"PastTheEdgesDrawsFlatAtThem", {{1, -900}, {2, 900}, {3, 25}}, {{1, 0}, {2, 50}, {3, 25}}},
        StripCase{"OneColumnKeepsFirstLowestHighestLast",
                  {{5.0, 20}, {5.2, 40}, {5.4, 5}, {5.6, 30}, {5.8, 22}},
                  {{5.0, 20}, {5.2, 40}, {5.4, 5}, {5.8, 22}}},
        StripCase{"AlternatingFullScaleIsOneBarAColumn",
                  {{7.0, 1e6}, {7.3, -1e6}, {7.6, 1e6}, {7.9, -1e6}, {8.2, 1e6}},
                  {{7.0, 50}, {7.3, 0}, {7.9, 0}, {8.2, 50}}},
        StripCase{"CutOnePointPastItsLeftAndRight",
                  {{-40, 10}, {-0.5, 30}, {0, 20}, {100, 25}, {100.5, -5}, {140, 20}},
                  {{-0.5, 30}, {0, 20}, {100, 25}, {100.5, 0}}},
        StripCase{"InfinitiesAtTheEdgesNotANumberLeftOut", {{1, kInf}, {2, kNaN}, {3, -kInf}, {kNaN, 7}},
                  {{1, 50}, {3, 0}}}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

// ---- The printed ECG renderer ---------------------------------------------------------------

struct RendererCase
{
    const char* name;
    int64_t layout;
    bool continuous;
    test::RecordedSignal signal;
};

class FullScaleEcgPage : public ::testing::TestWithParam<RendererCase>
{
};

// Ten seconds of every lead at full scale with full-scale ST templates, on the portrait content
// area of the default paper: every trace runs its whole swing, far past its neighbours, and only
// the paper's edges cut it. Nothing is held flat inside the page.
TEST_P(FullScaleEcgPage, TracesRunTheirWholeSwingToThePapersEdges)
{
    test::qtApp();
    PrintPageSettings settings = test::paperSettings(QSizeF(191.97357, 289.01025), GetParam().layout);
    settings.continuous = GetParam().continuous;
    const NSMarkerReport renderer(settings);
    const int rate = test::RecordedTestMaker::kRate;
    const EcgBatch ecg = test::RecordedTestMaker::ecg(0, 10 * rate, GetParam().signal);
    LevelPageRenderer::StColumn st;
    for (const QList<int>& lead : test::RecordedTestMaker::templates(0, true)) {
        st.templates.append(QList<int16_t>(lead.begin(), lead.end()));
        st.uvs.append(32767);
        st.slopes.append(std::numeric_limits<float>::max());
    }
    st.z = 100;
    st.j = 150;
    st.jms = 80;
    const QSizeF size(2267.4, 2923.5);
    const QImage page = renderer.createImageWithECGs(ecg, float(rate), QStringLiteral("Demo amplifier"),
                                                     NSMarkerReport::kPaperSpeed, NSMarkerReport::kGain, size, st);
    ASSERT_EQ(page.size(), QSize(2268, 2924));
    test::keepForLooking(page, QStringLiteral("fullscale_renderer_%1").arg(QLatin1String(GetParam().name)));
    // Right of the pulses, where every row's samples run: ink in the paper's first and last rows
    // of pixels along most of the width.
    const int left = int(NSMarkerReport::kZeroX + 6 * NSMarkerReport::kPixelsPerMm);
    const int across = page.width() - left - int(NSMarkerReport::kZeroX);
    for (int y : {0, page.height() - 1}) {
        const int inked = test::countColor(page, QRect(left, y, across, 1), kTrace, 8);
        EXPECT_GT(inked, across / 2) << "pixel row " << y << ": " << inked << " of " << across << " inked";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullScaleEcgPage,
    ::testing::Values(
        RendererCase{"TwelveByOneAlternating", PrintPageSettings::kLayout12x1, false,
                     test::RecordedSignal::kFullScaleAlternating},
        RendererCase{"TwelveByOneRandom", PrintPageSettings::kLayout12x1, false,
                     test::RecordedSignal::kFullScaleRandom},
        RendererCase{"SixByTwoRandom", PrintPageSettings::kLayout6x2, false, test::RecordedSignal::kFullScaleRandom},
        RendererCase{"SixByTwoContinuousAlternating", PrintPageSettings::kLayout6x2, true,
                     test::RecordedSignal::kFullScaleAlternating},
        RendererCase{"ThreeByFourAlternating", PrintPageSettings::kLayout3x4, false,
                     test::RecordedSignal::kFullScaleAlternating},
        RendererCase{"ThreeByFourContinuousRandom", PrintPageSettings::kLayout3x4, true,
                     test::RecordedSignal::kFullScaleRandom}),
    [](const ::testing::TestParamInfo<RendererCase>& info) { return std::string(info.param.name); });

// ---- The report of a recording at full scale ------------------------------------------------

struct FullScaleCase
{
    const char* name;
    test::RecordedSignal signal;
    bool extremeST;
};

// A minute of exercise after 10 s at rest and 10 s of warm-up, recorded by the program's writers.
class FullScaleReport : public test::Records, public ::testing::WithParamInterface<FullScaleCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test::RecordedShape shape;
        shape.warmSeconds = 10;
        shape.stageSeconds = {20, 20, 20};
        shape.signal = GetParam().signal;
        shape.extremeST = GetParam().extremeST;
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
    }

    QString name(const char* kind, qsizetype k = 0) const
    {
        return QStringLiteral("fullscale_%1_%2_%3").arg(QLatin1String(GetParam().name), QLatin1String(kind)).arg(k);
    }

    // The ECG area of a page whose ECG image of `content` size sits at the content top.
    static QRectF ecgArea(const QSizeF& page, const QSizeF& content)
    {
        return QRectF(QPointF(0, UIReportBaseObject::contentTop(page)), content);
    }

    NSStressTestDataManager files;
    StressTest* stress = nullptr;
};

// The traces run their whole swing over the ECG area and stop at its edges: the sheet's header
// and the room under the area stay clean.
TEST_P(FullScaleReport, StageAndEventPagesKeepTheirTracesOnTheirECGArea)
{
    const QList<QImage> stages = UIReportECGView::pages(*stress, files, 1, 1);
    const QList<QImage> events = UIReportMarkView::pages(*stress, files, 1, 1);
    // Supine, warm-up, two stages and recovery; a mark, an ST event, two pressures and the top HR.
    ASSERT_EQ(stages.size(), 5);
    ASSERT_EQ(events.size(), qsizetype(UIReportMarkView::eventsArray(*stress).size()));
    ASSERT_FALSE(events.isEmpty());
    for (qsizetype k = 0; k < stages.size() + events.size(); ++k) {
        const bool stage = k < stages.size();
        const QImage& page = stage ? stages[k] : events[k - stages.size()];
        ASSERT_FALSE(page.isNull()) << "page " << k;
        test::keepForLooking(page, name(stage ? "stage" : "event", k));
        const QSizeF size = page.size();
        const qreal reserve = stage ? size.height() - UIReportBaseObject::ecgContentSize(size).height()
                                    : UIReportBaseObject::contentTop(size) + UIReportMarkView::kCaptionReserve;
        const QRectF area = ecgArea(size, QSizeF(size.width(), size.height() - reserve));
        EXPECT_GT(test::countColor(page, area.toAlignedRect(), kTrace, 8), 0) << "page " << k;
        EXPECT_EQ(inkOutside(page, page.rect(), kTrace, {area}), 0) << "page " << k;
    }
}

// At full scale each line runs its whole swing through the lines around it, as on paper, and only
// the drawing area's edges cut it: the title band, the header and the page's foot stay clean.
TEST_P(FullScaleReport, FullDisclosureKeepsItsTracesOnItsDrawingArea)
{
    const QImage page = UIReportPanoView::page(*stress, files, 1, 1);
    ASSERT_FALSE(page.isNull());
    test::keepForLooking(page, name("disclosure"));
    UIReportPanoContentView content(UIReportBaseObject::ecgContentSize(page.size()));
    content.setTest(stress, &files);
    const QList<UIReportPanoContentView::Line> lines = content.lines();
    ASSERT_EQ(lines.size(), 5); // 10 s at rest, 10 s of warm-up, three lines of exercise
    const QRectF area = content.traceArea().translated(0, UIReportBaseObject::contentTop(page.size()));
    EXPECT_GT(test::countColor(page, area.toAlignedRect(), kTrace, 8), 0);
    if (GetParam().signal != test::RecordedSignal::kSynthetic) {
        const QRect inside = area.toAlignedRect().adjusted(1, 1, -1, -1);
        EXPECT_GT(test::countColor(page, QRect(inside.topLeft(), QSize(inside.width(), 1)), kTrace, 8), 0)
            << "no trace reaches the area's top";
        EXPECT_GT(test::countColor(page, QRect(inside.bottomLeft(), QSize(inside.width(), 1)), kTrace, 8), 0)
            << "no trace reaches the area's foot";
    }
    EXPECT_EQ(inkOutside(page, page.rect(), kTrace, {area}), 0);
}

// A beat at full scale runs on over the upper table and down the page, as on paper, but never
// over the patient's header, and every lead's values stand over it.
TEST_P(FullScaleReport, CyclesBeatsLeaveTheHeaderAndTheValuesClear)
{
    const QList<QImage> pages = UIReportSampleCardiacView::pages(*stress, files, 1, 1);
    ASSERT_EQ(pages.size(), UIReportSampleCardiacView::pageCount(*stress));
    ASSERT_FALSE(pages.isEmpty());
    UIReportSampleCardiacView view;
    view.setTest(stress, &files);
    for (qsizetype k = 0; k < pages.size(); ++k) {
        ASSERT_FALSE(pages[k].isNull()) << "page " << k;
        test::keepForLooking(pages[k], name("cycles", k));
        const qreal top = UIReportBaseObject::contentTop(pages[k].size());
        EXPECT_EQ(test::countColor(pages[k], QRect(0, 0, pages[k].width(), int(top)), kTrace, 8), 0) << "page " << k;
        const QList<QRectF> frames = view.lowerColumnFrames(int(k) + 1);
        for (int c = 0; c < int(frames.size()); ++c) {
            const QList<float> tops = UIReportSampleCardiacBottomCellView::rowTops(frames[c].size());
            const QList<UIReportSampleCardiacBottomSTCellView> rows = view.lowerRows(int(k) + 1, c);
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const QRect values = rows[r].valueRect().translated(frames[c].topLeft() + QPointF(0, top + tops[r]))
                                         .toAlignedRect().adjusted(1, 1, -1, -1);
                EXPECT_EQ(test::countColor(pages[k], values, kTrace, 8), 0) << "page " << k << " column " << c
                                                                             << " lead " << r;
            }
        }
    }
}

// On the content as printed: the page makes it smaller to fit.
TEST_P(FullScaleReport, TrendCurvesStayBetweenTheirAxes)
{
    ASSERT_FALSE(UIReportTrendsView::page(*stress, files, 1, 1).isNull());
    UIReportTrendsView view;
    view.setTest(stress, &files);
    constexpr int kPrinted = 2;
    const QImage content = view.contentImage(kPrinted);
    test::keepForLooking(content, name("trends"));
    for (int lead = 0; lead < 12; ++lead) {
        const QRectF frame = view.leadChartFrame(lead);
        const UIReportLeadTrendsView chart(frame.size());
        // Under the legend, which is drawn in the curve's colour, down to the frame's bottom.
        const qreal belowLegend = frame.top() + UIReportLeadTrendsView::kSpace + 60;
        const QRect region = QRectF(QPointF(frame.left(), belowLegend), frame.bottomRight()).toAlignedRect();
        const QRectF plot = chart.plotArea().translated(frame.topLeft());
        EXPECT_GT(test::countColor(content, plot.toAlignedRect(), kPrintedCurve, 8), 0) << "lead " << lead;
        EXPECT_EQ(inkOutside(content, region, kPrintedCurve, {plot.adjusted(-2, 0, 2, 0)}), 0) << "lead " << lead;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullScaleReport,
    ::testing::Values(FullScaleCase{"Alternating", test::RecordedSignal::kFullScaleAlternating, false},
                      FullScaleCase{"Random", test::RecordedSignal::kFullScaleRandom, false},
                      FullScaleCase{"ExtremeSTBlocks", test::RecordedSignal::kSynthetic, true},
                      FullScaleCase{"AllAtOnce", test::RecordedSignal::kFullScaleRandom, true}),
    [](const ::testing::TestParamInfo<FullScaleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
