#include "ecgtools/review/UIECGReView.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/review/UIECGReviewLocationView.h"
#include "ecgtools/util/EcgRecord.h"
#include "ecgtools/util/Tolvane.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>

namespace corvana {

using corvana::EcgBatch;
using corvana::test::qtApp;
using corvana::test::waitUntil;

namespace {

constexpr float kPix = 6.2f;
constexpr float kRate = 500;   // the demo recordings' rate (Info.plist)
constexpr std::size_t kSeconds = 10;
constexpr int kWidth = 1650;
constexpr int kHeight = 900;

// The first ten seconds of the resting recording of demo "Tum".
EcgBatch demoRecording()
{
    QFile file(QString::fromUtf8(corvana::test::sourceDir()) + "/resources/ECGsDemo/Tum/StaticECG.dat");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(static_cast<qint64>(kSeconds * kRate * corvana::EcgRecord::kBytes));
    return corvana::EcgRecord::decode(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size()));
}

bool isInk(QRgb pixel)
{
    // The trace colour 1d2023 and the black names, blended into the paper by antialiasing.
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

int inkIn(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += isInk(image.pixel(x, y));
    return count;
}

int opaqueIn(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 100;
    return count;
}

int pixelsOf(const QImage& image, const QColor& colour, int tolerance = 12)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                     && std::abs(c.blue() - colour.blue()) <= tolerance;
        }
    return count;
}

struct PageCase
{
    int64_t style;
    const char* file;
    int rows;      // short-lead rows per column
    int columns;
    float rowDivisor;
};

class ReviewPage : public testing::TestWithParam<PageCase>
{
};

// Renders a review page of a real recording and checks it as a reader would: paper
// grid, a trace in every short-lead cell and on the rhythm strip, the lead names, and
// the location bar over the rhythm strip. The images are kept in the build folder.
TEST_P(ReviewPage, ShowsGridTracesAndNames)
{
    qtApp();
    const EcgBatch batch = demoRecording();
    ASSERT_EQ(batch[0].size(), kSeconds * static_cast<std::size_t>(kRate));

    UIECGReView view(QRect(0, 0, kWidth, kHeight));
    view.setPix_per_mm(kPix);
    view.setX_speed(25);
    view.setY_rate(10);
    view.setECG_rate(kRate);
    view.setStyle(GetParam().style);
    view.setLeadNameFontDictionary(
        zkTextAttributes(StandardFonts::medium(14), Qt::black));
    view.setEcgsArray(batch);
    ASSERT_TRUE(waitUntil([&] { return !view.tracePath().isEmpty(); }));

    const QImage page = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    page.save(QDir(QCoreApplication::applicationDirPath()).filePath(GetParam().file));

    // Grid: the 10 mm lines (teal 94cfd1, blended by antialiasing) cross the whole page
    // 14 times across and 26 times down.
    int teal = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            teal += qBlue(c) - qRed(c) > 25 && qGreen(c) - qRed(c) > 25;
        }
    EXPECT_GT(teal, 10 * kWidth + 20 * kHeight);

    const float p = kPix;
    const float ppp = p * 25 / kRate;
    const float lineSpace = kHeight / GetParam().rowDivisor;
    const float columnWidth = static_cast<float>(batch[0].size() / GetParam().columns) * ppp;
    for (int lead = 0; lead < 12; ++lead) {
        const int column = lead / GetParam().rows;
        const int row = lead % GetParam().rows;
        const float baseline = (row + 0.66f) * lineSpace;
        // The cell body, right of where the column's name sits.
        const QRect cell(static_cast<int>(2.5f * p + column * columnWidth + 12 * p), static_cast<int>(baseline - lineSpace / 2),
                         static_cast<int>(columnWidth - 14 * p), static_cast<int>(lineSpace * 0.8f));
        EXPECT_GT(inkIn(page, cell), cell.width()) << Tolvane::leadName(lead).toStdString() << " has no trace";
    }
    const float rhythm = (GetParam().rows + 0.66f) * lineSpace;
    EXPECT_GT(inkIn(page, QRect(0, static_cast<int>(rhythm - lineSpace / 3), kWidth, static_cast<int>(lineSpace / 2))),
              kWidth);

    // Names: ink in each column's first name box.
    for (int column = 1; column < GetParam().columns; ++column) {
        const int firstLead = column * GetParam().rows;
        const float x = 2.5f * p + 5 * p + column * std::max((kWidth - 7.5f * p) / GetParam().columns, columnWidth);
        // 3x4 names sit 5 mm above their first row's baseline, 6x2 names a whole row down.
        const float top = (GetParam().style == UIECGReView::k3x4 ? 0.66f : 1.0f) * lineSpace - 5 * p;
        const QRect name(static_cast<int>(x), static_cast<int>(top), static_cast<int>(5 * p), 20);
        EXPECT_GT(opaqueIn(view.leadNameImage().convertToFormat(QImage::Format_ARGB32), name), 0)
            << Tolvane::leadName(firstLead).toStdString();
    }
    // The location bar over the rhythm strip.
    EXPECT_FALSE(view.locationView()->isHidden());
    EXPECT_GT(pixelsOf(page, Tolvane::colorFromHEXString("168082"), 20), 400);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReviewPage,
                         testing::Values(PageCase{UIECGReView::k3x4, "review_3x4.png", 3, 4, 4.33f},
                                         PageCase{UIECGReView::k6x2, "review_6x2.png", 6, 2, 7.33f}),
                         [](const auto& info) { return info.param.style == UIECGReView::k3x4 ? "ThreeByFour" : "SixByTwo"; });

} // namespace

} // namespace corvana
