#include "app/report/NSMarkerReport.h"
#include "app/report/PrintPageSettings.h"
#include "ecgtools/review/zkECGPath.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/support/QtApp.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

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

// The QRS of a beat in µV: Q, R and S at −16, 0 and 24 ms, straight strokes between them, as
// most downstrokes nearly are.
struct Qrs
{
    double q, r, s;
};

// R and S `swingUv` apart.
Qrs ofSwing(double swingUv)
{
    return {-0.08 * swingUv, 0.7 * swingUv, -0.3 * swingUv};
}

// One beat at `ms` from its R peak, in µV: Gaussian P and T waves that have faded by ±400 ms,
// and the QRS.
double beatUv(double ms, const Qrs& qrs)
{
    struct Knot
    {
        double ms, uv;
    };
    const Knot knots[] = {{-40, 0}, {-16, qrs.q}, {0, qrs.r}, {24, qrs.s}, {44, 0}};
    double uv = 150 * std::exp(-0.5 * std::pow((ms + 170) / 25, 2)) + 300 * std::exp(-0.5 * std::pow((ms - 250) / 35, 2));
    for (std::size_t i = 1; i < std::size(knots); ++i)
        if (ms >= knots[i - 1].ms && ms < knots[i].ms) {
            const double t = (ms - knots[i - 1].ms) / (knots[i].ms - knots[i - 1].ms);
            uv += knots[i - 1].uv + t * (knots[i].uv - knots[i - 1].uv);
        }
    return uv;
}

// Ten seconds of that beat every 0.8 s on every lead, the R peaks at samples firstR + 400 n.
EcgBatch beats(const Qrs& qrs, int firstR)
{
    EcgBatch batch;
    for (std::vector<int16_t>& lead : batch)
        for (int k = 0; k < 10 * kRate; ++k) {
            const double ms = std::fmod(2.0 * (k - firstR + 200) + 800.0, 800.0) - 400.0;
            lead.push_back(int16_t(std::lround(beatUv(ms, qrs))));
        }
    return batch;
}

// By default clear of the pulses and lead names.
EcgBatch beats(double swingMv, int firstR = 100)
{
    return beats(ofSwing(swingMv * 1000), firstR);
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

// The samples of `batch` on a page of a layout, and as plain polylines.
struct Printed
{
    QImage page;
    QList<QPolygonF> pieces;
    QImage plain;
};

// Where each layout puts the samples: its rows, the rhythm lead and the pulses, the short leads
// from the renderer's start index.
QList<QPolygonF> samplesPlaced(const zkECGLeads& leads, const PrintPageSettings& settings, const QSizeF& content)
{
    const float spacing = NSMarkerReport::rowSpacing(settings.layout, content.height());
    constexpr float x0 = NSMarkerReport::kZeroX, y0 = NSMarkerReport::kZeroY, gain = NSMarkerReport::kGain;
    constexpr float pix = NSMarkerReport::kPixelsPerMm;
    constexpr int32_t from = NSMarkerReport::kColumnStartIndex;
    const int64_t full = settings.fullLead;
    QPainterPath path;
    if (settings.layout == PrintPageSettings::kLayout12x1)
        path = zkECGPath::build12x1Path(leads, x0, kStep, y0, gain, spacing, pix);
    else if (settings.layout == PrintPageSettings::kLayout6x2)
        path = settings.continuous ? zkECGPath::build6x2ContinuncePath(leads, full, x0, kStep, y0, gain, spacing, pix)
                                   : zkECGPath::build6x2Path(leads, full, from, x0, kStep, y0, gain, spacing, pix);
    else
        path = settings.continuous ? zkECGPath::build3x4ContinuncePath(leads, full, x0, kStep, y0, gain, spacing, pix)
                                   : zkECGPath::build3x4Path(leads, full, from, x0, kStep, y0, gain, spacing, pix)
                                         .value_or(QPainterPath());
    return path.toSubpathPolygons();
}

Printed printed(const EcgBatch& batch, const PrintPageSettings& settings, const QSizeF& content)
{
    test::qtApp();
    const zkECGLeads leads(batch);
    Printed drawn;
    drawn.page = onWhite(NSMarkerReport::forReportPages(settings).createImageWithECGs(
        leads, float(kRate), QString(), NSMarkerReport::kPaperSpeed, NSMarkerReport::kGain, content, nullptr));
    drawn.pieces = samplesPlaced(leads, settings, content);
    drawn.plain = plainPolylines(drawn.pieces, drawn.page.size());
    return drawn;
}

Printed threeByFour(const EcgBatch& batch)
{
    return printed(batch, test::paperSettings(QSizeF(289.01025, 191.97357), PrintPageSettings::kLayout3x4), kContent);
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

struct RowsCase
{
    const char* name;
    int64_t layout;
    bool continuous;
    bool landscape;
};

class PrintedRows : public ::testing::TestWithParam<RowsCase>
{
};

// A tall R and a deep S in every lead, so in the first and the last row of the layout: each row
// is drawn at its true depth, its waves running into its neighbours' room or down to the
// paper's edge under the last row, never held flat at a limit. The caption under the last row
// is the page's own ink.
TEST_P(PrintedRows, EveryRowIsThePlainPolylineOfItsSamples)
{
    const RowsCase& c = GetParam();
    const QSizeF paperMm = c.landscape ? QSizeF(289.01025, 191.97357) : QSizeF(191.97357, 289.01025);
    const QSizeF content = c.landscape ? kContent : QSizeF(2267.4, 2923.5);
    PrintPageSettings settings = test::paperSettings(paperMm, c.layout);
    settings.continuous = c.continuous;
    // R 2.1 mV, S −0.75 mV; the first R clear of the names at the columns' starts.
    const auto [page, pieces, plain] = printed(beats(Qrs{-100, 2100, -750}, 400), settings, content);
    const QString name = QStringLiteral("rows_%1").arg(QLatin1String(c.name));
    test::keepForLooking(page, name);
    test::keepForLooking(plain, name + QStringLiteral("_plain"));

    const QRect caption = NSMarkerReport::captionRect(content).toAlignedRect();
    const QList<QRect> regions = qrsRegions(pieces);
    ASSERT_GE(regions.size(), 12 * 3) << "QRS regions";
    // Not where a column starts: its lead names stand there, over the pulses or the marks.
    const int columns = c.layout == PrintPageSettings::kLayout3x4 ? 4 : c.layout == PrintPageSettings::kLayout6x2 ? 2 : 1;
    const qreal columnWidth = 10.0 * kRate / columns * kStep;
    const qreal named = zkECGPath::kPulseWidthMm * NSMarkerReport::kPixelsPerMm;
    const auto byAName = [&](const QRect& region) {
        for (int j = 0; j < columns; ++j) {
            const qreal start = NSMarkerReport::kZeroX + j * columnWidth;
            if (region.left() < start + named && region.right() > start)
                return true;
        }
        return false;
    };
    for (const QRect& region : regions) {
        if (byAName(region))
            continue;
        int off = 0;
        for (const QRect& part : QRegion(region).subtracted(QRegion(caption)))
            off += inkNotIn(page, plain, part);
        EXPECT_EQ(off, 0) << "ink off the line around " << region.x() << "," << region.y();
        EXPECT_EQ(inkNotIn(plain, page, region), 0) << "line not drawn around " << region.x() << "," << region.y();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PrintedRows,
    ::testing::Values(RowsCase{"TwelveByOneLandscape", PrintPageSettings::kLayout12x1, false, true},
                      RowsCase{"TwelveByOnePortrait", PrintPageSettings::kLayout12x1, false, false},
                      RowsCase{"SixByTwoLandscape", PrintPageSettings::kLayout6x2, false, true},
                      RowsCase{"SixByTwoPortrait", PrintPageSettings::kLayout6x2, false, false},
                      RowsCase{"SixByTwoContinuousLandscape", PrintPageSettings::kLayout6x2, true, true},
                      RowsCase{"SixByTwoContinuousPortrait", PrintPageSettings::kLayout6x2, true, false},
                      RowsCase{"ThreeByFourLandscape", PrintPageSettings::kLayout3x4, false, true},
                      RowsCase{"ThreeByFourPortrait", PrintPageSettings::kLayout3x4, false, false},
                      RowsCase{"ThreeByFourContinuousLandscape", PrintPageSettings::kLayout3x4, true, true},
                      RowsCase{"ThreeByFourContinuousPortrait", PrintPageSettings::kLayout3x4, true, false}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(RSwings, PrintedTrace, ::testing::Values(1.0, 1.5, 2.0, 2.5, 3.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Swing" + QString::number(info.param, 'f', 1).replace(u'.', u'_').toStdString() + "mV";
                         });

} // namespace
} // namespace corvana
