// The cycles page's template rows draw their beats at the gain the page states: 10 mm/mV, the
// gain of the millimetre paper they stand on, whatever their height; a beat taller than its row
// runs on into its neighbours' rows, never cut there. Rendered as printed, at 300 dpi.
#include "app/records/StaticSTResult.h"
#include "app/report/PageText.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportSampleCardiacBottomCellView.h"
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/support/QtApp.h"
#include "tests/support/StatedGain.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace corvana {
namespace {

constexpr double kPixelsPerMm = 11.811; // 300 dpi
constexpr double kPaperGain = 10;       // mm/mV
const QRgb kTraceInk = qRgb(0x1f, 0x3b, 0x4d);

// One second at 500 Hz: flat, a plateau of `plateauUv` from 400 to 600 ms and an S wave of
// `sUv` at 700 ms.
QList<int16_t> plateauBeat(int plateauUv, double sUv)
{
    QList<int16_t> samples;
    for (int k = 0; k < 500; ++k) {
        const double plateau = k >= 200 && k < 300 ? plateauUv : 0;
        samples.append(int16_t(std::lround(plateau + sUv * std::exp(-0.5 * std::pow((k - 350) / 5.0, 2)))));
    }
    return samples;
}

TEST(CyclesTemplateGain, ARowDrawsItsBeatAtThePapersGain)
{
    test::qtApp();
    const struct
    {
        const char* why;
        double sUv;
    } cases[] = {{"a beat that fits", -300}, {"an S too deep for the row", -3000}};
    for (const auto& c : cases) {
        UIReportSampleCardiacBottomSTCellView row(QSizeF(372, 240), 2);
        row.setRate(500);
        row.setShowLeadName(false);
        row.setStTemplate(plateauBeat(500, c.sUv));
        QImage printed(372, 240, QImage::Format_RGB32);
        printed.fill(Qt::white);
        QPainter painter(&printed);
        for (UIReportSampleCardiacBottomSTCellView::Layer layer : UIReportSampleCardiacBottomSTCellView::kLayers)
            UIReportSampleCardiacBottomCellView::paint(painter, {row}, layer, QRectF(printed.rect()));
        painter.end();
        const int drawnPx = test::plateauHeightPx(printed, kTraceInk);
        EXPECT_NEAR(drawnPx, 0.5 * kPaperGain * kPixelsPerMm, 1.5)
            << c.why << ": a 0.5 mV plateau is " << drawnPx / kPixelsPerMm << " mm high";
    }
}

// One 400-sample template at 500 /s: flat, a QRS at sample 150 with an R of `rUv` and an S of
// `sUv` 12 samples later, back to the baseline 10 samples after that.
QList<int> qrsTemplate(int rUv, int sUv)
{
    QList<int> beat(400, 0);
    const auto line = [&](int from, int to, int a, int b) {
        for (int k = from; k <= to; ++k)
            beat[k] = a + (b - a) * (k - from) / (to - from);
    };
    line(140, 150, 0, rUv);
    line(150, 162, rUv, sUv);
    line(162, 172, sUv, 0);
    return beat;
}

struct PageCase
{
    const char* name;
    bool landscape;
    int rUv, sUv;
};

class CyclesPageGain : public test::Records, public ::testing::WithParamInterface<PageCase>
{
protected:
    NSStressTestDataManager files;
};

// The topmost, or the bottommost, pixel row of `band` with trace ink; -1 without any.
int inkEdge(const QImage& page, const QRect& band, bool topmost)
{
    for (int i = 0; i < band.height(); ++i) {
        const int y = topmost ? band.top() + i : band.bottom() - i;
        if (test::countColor(page, QRect(band.left(), y, band.width(), 1), kTraceInk, 6) > 0)
            return y;
    }
    return -1;
}

// The page states one gain, and the R of its first row and the S of its last row stand as high
// and as deep as that gain puts them: the whole beat, never cut at its row, only at the patient's
// header and the sheet's foot.
TEST_P(CyclesPageGain, EveryBeatStandsWholeAtTheStatedGain)
{
    const PageCase& c = GetParam();
    test::RecordedShape shape;
    shape.deepSeconds = 10;
    shape.warmSeconds = 10;
    shape.stageSeconds = {};
    shape.events = false;
    StressTest* stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    QList<QList<int>> templates;
    for (int lead = 0; lead < 12; ++lead)
        templates.append(qrsTemplate(c.rUv, c.sUv));
    for (StaticLevel* level : {stress->staticECG(), stress->deepbreathing(), stress->warmup()}) {
        StaticSTResult* reference =
            StaticSTResult::initWith(templates, QList<int16_t>(12, -50), QList<float>(12, 0.5f), 100, 150, 80);
        reference->level = level;
        level->stresult = reference;
    }
    const QSizeF paperMm = c.landscape ? QSizeF(289.01025, 191.97357) : QSizeF(191.97357, 289.01025);
    UIReportSampleCardiacView view(test::paperSettings(paperMm));
    view.setTest(stress, &files);
    ASSERT_EQ(view.pageCount(), 1);
    const QImage base = UIReportBaseObject::buildBaseImage(UIReportBaseObject::PageHeader::fromTest(*stress),
                                                           QStringLiteral("ECG Report"), paperMm);
    const QImage page = view.buildReportWithBaseImage(base, 1);
    const double top = UIReportBaseObject::contentTop(page.size());
    test::keepForLooking(page, QStringLiteral("cycles_gain_%1").arg(QLatin1String(c.name)));

    static const QRegularExpression kGain(QStringLiteral("([0-9.]+) mm/mV"));
    QList<float> stated;
    for (const PageText::Item& item : PageText::of(page))
        if (const QRegularExpressionMatch match = kGain.match(item.text); match.hasMatch())
            stated.append(match.captured(1).toFloat());
    ASSERT_EQ(stated.size(), 1) << "the page states " << stated.size() << " gains";
    const double pixPerUv = stated.first() * kPixelsPerMm / 1000;
    const QList<QRectF> frames = view.lowerColumnFrames(1);
    ASSERT_EQ(frames.size(), 3);
    for (int column = 0; column < 3; ++column) {
        const QList<UIReportSampleCardiacBottomSTCellView> rows = view.lowerRows(1, column);
        const QList<float> tops = UIReportSampleCardiacBottomCellView::rowTops(frames[column].size());
        // The R peak of the first row and the S trough of the last, 3 px wide about their
        // samples, from the baseline up to the header or down to the sheet's foot.
        for (const auto& [k, sample, uv, topmost] : {std::tuple{0, 150, c.rUv, true}, std::tuple{11, 162, c.sUv, false}}) {
            const UIReportSampleCardiacBottomSTCellView& row = rows[k];
            ASSERT_TRUE(row.templateLeft().has_value());
            const double baseline = top + frames[column].y() + tops[k] + row.size().height() / 2;
            const std::string where = QStringLiteral("column %1 row %2 at %3 mm/mV")
                                          .arg(column + 1).arg(k + 1).arg(stated.first()).toStdString();
            const double x = frames[column].x() + *row.templateLeft() + sample * row.sampleStep();
            const double y = std::clamp(baseline - uv * pixPerUv + (topmost ? -1.5 : 1.5), top, page.height() - 1.0);
            const QRect band = topmost ? QRect(QPoint(int(x) - 1, int(top)), QPoint(int(x) + 1, int(baseline)))
                                       : QRect(QPoint(int(x) - 1, int(baseline)), QPoint(int(x) + 1, page.height() - 1));
            EXPECT_NEAR(inkEdge(page, band, topmost), y, 2.0) << where << (topmost ? ": R" : ": S");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CyclesPageGain,
    ::testing::Values(PageCase{"OrdinaryLandscape", true, 300, -150}, PageCase{"OrdinaryPortrait", false, 600, -300},
                      PageCase{"TallLandscape", true, 2000, -1500}, PageCase{"TallPortrait", false, 2000, -1500},
                      PageCase{"FullScaleLandscape", true, 32767, -32767}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
