// The cycles page's template rows draw their beats at 10 mm/mV, the gain of the millimetre
// paper they stand on, as the page states no other: a beat too deep for its row is cut at the
// row's strip, never drawn smaller. Rendered as printed, at 300 dpi.
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"
#include "tests/support/QtApp.h"
#include "tests/support/StatedGain.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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
        row.paint(painter);
        painter.end();
        const int drawnPx = test::plateauHeightPx(printed, kTraceInk);
        EXPECT_NEAR(drawnPx, 0.5 * kPaperGain * kPixelsPerMm, 1.5)
            << c.why << ": a 0.5 mV plateau is " << drawnPx / kPixelsPerMm << " mm high";
    }
}

} // namespace
} // namespace corvana
