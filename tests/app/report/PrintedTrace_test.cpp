#include "app/report/NSMarkerReport.h"
#include "app/report/PrintPageSettings.h"
#include "ecgtools/review/zkECGPath.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/support/QtApp.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <iterator>
#include <cmath>

namespace corvana {
namespace {

constexpr int kRate = 500;
constexpr float kStep = NSMarkerReport::kPaperSpeed * NSMarkerReport::kPixelsPerMm / kRate;
// The content area of a landscape report page.
const QSizeF kContent(3413.5, 1857.4);
constexpr QRgb kTrace = 0x1f3b4d;
// Darker than any grid line, as dark as a trace pixel at least half covered.
constexpr int kInkGray = 105;
// A QRS rises or falls more than this from one sample to the next; P and T waves never do.
constexpr qreal kSteepPixels = 4;
constexpr qreal kAroundQrs = 2 * NSMarkerReport::kPixelsPerMm;

// One beat at `ms` from its R peak, in µV: Gaussian P and T waves that have faded by ±400 ms,
// and a QRS of straight strokes, as most downstrokes nearly are: Q at −16 ms, R at 0 and S at
// 24 ms, R and S `swingUv` apart.
double beatUv(double ms, double swingUv)
{
    struct Knot
    {
        double ms, share;
    };
    constexpr Knot kQrs[] = {{-40, 0}, {-16, -0.08}, {0, 0.7}, {24, -0.3}, {44, 0}};
    double uv = 150 * std::exp(-0.5 * std::pow((ms + 170) / 25, 2)) + 300 * std::exp(-0.5 * std::pow((ms - 250) / 35, 2));
    for (std::size_t i = 1; i < std::size(kQrs); ++i)
        if (ms >= kQrs[i - 1].ms && ms < kQrs[i].ms) {
            const double t = (ms - kQrs[i - 1].ms) / (kQrs[i].ms - kQrs[i - 1].ms);
            uv += swingUv * (kQrs[i - 1].share + t * (kQrs[i].share - kQrs[i - 1].share));
        }
    return uv;
}

// Ten seconds of that beat every 0.8 s on every lead, the R peaks at samples firstR + 400 n;
// by default clear of the pulses and lead names.
EcgBatch beats(double swingMv, int firstR = 100)
{
    EcgBatch batch;
    for (std::vector<int16_t>& lead : batch)
        for (int k = 0; k < 10 * kRate; ++k) {
            const double ms = std::fmod(2.0 * (k - firstR + 200) + 800.0, 800.0) - 400.0;
            lead.push_back(int16_t(std::lround(beatUv(ms, swingMv * 1000))));
        }
    return batch;
}

// The same samples at the places the 3x4 page puts them, as plain polylines: pen 3 px wide,
// round caps and joins, anti-aliased, on white.
QImage plainPolylines(const QList<QPolygonF>& pieces, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgb(kTrace), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF& piece : pieces)
        painter.drawPolyline(piece);
    return image;
}

QImage onWhite(const QImage& page)
{
    QImage white(page.size(), QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, page);
    return white;
}

bool ink(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < kInkGray;
}

bool inkNear(const QImage& image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (ink(image, x + dx, y + dy))
                return true;
    return false;
}

// Ink pixels of `image` in `region` with no ink of `other` in the pixel or around it.
int inkNotIn(const QImage& image, const QImage& other, const QRect& region)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            count += ink(image, x, y) && !inkNear(other, x, y);
    return count;
}

QRect widened(const QRectF& run)
{
    return run.adjusted(-kAroundQrs, -kAroundQrs, kAroundQrs, kAroundQrs).toAlignedRect();
}

// Around each QRS of the traces: the bounds of its steep steps, 2 mm wider all round. The
// calibration pulses, pieces of a few points, are left out.
QList<QRect> qrsRegions(const QList<QPolygonF>& pieces)
{
    constexpr qsizetype kFewestTracePoints = 100;
    QList<QRect> regions;
    for (const QPolygonF& piece : pieces) {
        if (piece.size() < kFewestTracePoints)
            continue;
        QRectF run;
        for (qsizetype k = 1; k < piece.size(); ++k) {
            const QRectF step = QRectF(piece[k - 1], piece[k]).normalized();
            if (step.height() <= kSteepPixels)
                continue;
            if (!run.isNull() && step.left() - run.right() > kAroundQrs) {
                regions.append(widened(run));
                run = QRectF();
            }
            run = run.isNull() ? step : run.united(step);
        }
        if (!run.isNull())
            regions.append(widened(run));
    }
    return regions;
}

// The samples of `batch` on a landscape 3x4 page, and as plain polylines.
struct ThreeByFour
{
    QImage page;
    QList<QPolygonF> pieces;
    QImage plain;
};

ThreeByFour threeByFour(const EcgBatch& batch)
{
    test::qtApp();
    const PrintPageSettings settings = test::paperSettings(QSizeF(289.01025, 191.97357), PrintPageSettings::kLayout3x4);
    const zkECGLeads leads(batch);
    ThreeByFour drawn;
    drawn.page = onWhite(NSMarkerReport::forReportPages(settings).createImageWithECGs(
        leads, float(kRate), QString(), NSMarkerReport::kPaperSpeed, NSMarkerReport::kGain, kContent, nullptr));
    drawn.pieces =
        zkECGPath::build3x4Path(leads, settings.fullLead, NSMarkerReport::kColumnStartIndex, NSMarkerReport::kZeroX,
                                kStep, NSMarkerReport::kZeroY, NSMarkerReport::kGain,
                                NSMarkerReport::rowSpacing(settings.layout, kContent.height()),
                                NSMarkerReport::kPixelsPerMm)
            ->toSubpathPolygons();
    drawn.plain = plainPolylines(drawn.pieces, drawn.page.size());
    return drawn;
}

class PrintedTrace : public ::testing::TestWithParam<double>
{
};

// Whatever the swing, every QRS on the page has the pixels of its line: no ink more than a
// pixel from the plain polyline of its samples, and none of the polyline's ink missing.
TEST_P(PrintedTrace, EveryQrsIsThePlainPolylineOfItsSamples)
{
    const auto [page, pieces, plain] = threeByFour(beats(GetParam()));
    const QString name = QStringLiteral("trace_%1mV").arg(GetParam());
    test::keepForLooking(page, name);
    test::keepForLooking(plain, name + QStringLiteral("_plain"));

    const QList<QRect> regions = qrsRegions(pieces);
    // Three beats in each of the twelve short leads, thirteen along the rhythm lead.
    ASSERT_EQ(regions.size(), 12 * 3 + 13);
    for (const QRect& region : regions) {
        EXPECT_EQ(inkNotIn(page, plain, region), 0) << "ink off the line around " << region.x() << "," << region.y();
        EXPECT_EQ(inkNotIn(plain, page, region), 0) << "line not drawn around " << region.x() << "," << region.y();
    }
}

// A QRS at the start of a column runs through the lead's name there: the name may stand under
// the wave, but hides none of it.
TEST(PrintedLeadNames, HideNoWaveRunningThroughThem)
{
    // Each column's trace starts at sample 200 and its name covers the first 5 mm (100 samples).
    const auto [page, pieces, plain] = threeByFour(beats(1.5, 240));
    test::keepForLooking(page, QStringLiteral("trace_under_names"));
    const QList<QRect> regions = qrsRegions(pieces);
    ASSERT_FALSE(regions.isEmpty());
    for (const QRect& region : regions)
        EXPECT_EQ(inkNotIn(plain, page, region), 0) << "wave hidden around " << region.x() << "," << region.y();
}

INSTANTIATE_TEST_SUITE_P(RSwings, PrintedTrace, ::testing::Values(1.0, 1.5, 2.0, 2.5, 3.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Swing" + QString::number(info.param, 'f', 1).replace(u'.', u'_').toStdString() + "mV";
                         });

} // namespace
} // namespace corvana
