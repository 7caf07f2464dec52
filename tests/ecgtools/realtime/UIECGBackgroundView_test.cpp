#include "ecgtools/realtime/UIECGBackgroundView.h"

#include "tests/support/QtApp.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

namespace corvana {

namespace {

struct GridCase
{
    const char* name;
    float length;
    float spacing;
    std::vector<float> expected;
    friend void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<float> every(float first, float step, int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
        v.push_back(first + step * static_cast<float>(i));
    return v;
}

class GridLines : public testing::TestWithParam<GridCase>
{
};

TEST_P(GridLines, PositionsFromOnePointIn)
{
    const GridCase& c = GetParam();
    EXPECT_EQ(UIECGBackgroundView::linePositions(c.length, c.spacing), c.expected);
}

// A 100 x 50 view at 5 points per mm.
INSTANTIATE_TEST_SUITE_P(
    Paper, GridLines,
    testing::Values(GridCase{"Vertical1mm", 100, 5, every(1, 5, 20)},
                    GridCase{"Vertical5mm", 100, 25, {1, 26, 51, 76}},
                    GridCase{"Vertical10mm", 100, 50, {1, 51}},
                    GridCase{"Horizontal1mm", 50, 5, every(1, 5, 10)},
                    GridCase{"Horizontal10mm", 50, 50, {1}},
                    GridCase{"OnePointWide", 1, 5, {}}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(UIECGBackgroundView, FrameWidensToWholePoints)
{
    corvana::test::qtApp();
    UIECGBackgroundView grid;
    grid.setFrame(QRectF(0.5, 0.5, 10.2, 10.2));
    EXPECT_EQ(grid.geometry(), QRect(0, 0, 11, 11));
}

TEST(UIECGBackgroundView, DefaultsAreRedPaperOverWhateverIsBehind)
{
    corvana::test::qtApp();
    UIECGBackgroundView grid;
    EXPECT_EQ(grid.pixPermm(), 5.0f);
    EXPECT_EQ(grid.background_color(), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(grid.bg10mmWidth(), 0.9);
    EXPECT_DOUBLE_EQ(grid.bg5mmWidth(), 0.6);
    EXPECT_FALSE(grid.autoFillBackground());
}

// Black paper with white 10 mm lines only.
void onlyTenMmLines(UIECGBackgroundView& grid, double width)
{
    grid.setBackground_color(Qt::black);
    grid.setBg1mmColor(Qt::transparent);
    grid.setBg5mmColor(Qt::transparent);
    grid.setBg10mmColor(Qt::white);
    grid.setBg10mmWidth(width);
}

// Rendered: thick 10 mm lines at 1 and 51, paper between them, at the new spacing after a change.
TEST(UIECGBackgroundView, DrawsLinesOnPaper)
{
    corvana::test::qtApp();
    UIECGBackgroundView grid(QRectF(0, 0, 100, 50));
    onlyTenMmLines(grid, 2);
    const QImage image = grid.grab().toImage();
    EXPECT_GT(qGray(image.pixel(51, 30)), 200);
    EXPECT_GT(qGray(image.pixel(1, 30)), 200);
    EXPECT_LT(qGray(image.pixel(30, 30)), 30);

    grid.setPixPermm(3);
    const QImage denser = grid.grab().toImage();
    EXPECT_GT(qGray(denser.pixel(31, 20)), 200);
    EXPECT_LT(qGray(denser.pixel(51, 20)), 30);
}

// The sweep repaints narrow strips: painting only some rectangles gives there exactly the
// paper a whole repaint gives, lines on the strips' edges included.
TEST(UIECGBackgroundView, StripsMatchTheWholePaper)
{
    corvana::test::qtApp();
    UIECGBackgroundView grid(QRectF(0, 0, 300, 200));
    grid.setBackground_color(Qt::black);
    grid.setBg10mmColor(Qt::white);
    grid.setBg10mmWidth(1.5);
    grid.setPixPermm(4.11f);
    QImage whole(grid.size(), QImage::Format_ARGB32_Premultiplied);
    grid.render(&whole);
    const QRegion strips = QRegion(40, 0, 23, 200) + QRegion(205, 30, 23, 100) + QRegion(0, 81, 300, 3);
    QImage parts(grid.size(), QImage::Format_ARGB32_Premultiplied);
    parts.fill(Qt::red);
    grid.render(&parts, QPoint(), strips);
    int compared = 0;
    for (const QRect& r : strips) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                EXPECT_EQ(parts.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 5000);
}

// The lines are drawn at the resolution of what they are painted on, not enlarged from one
// pixel per point: on a picture of two pixels per point, and through a painter scaled by two.
TEST(UIECGBackgroundView, LinesAtTheDeviceResolution)
{
    corvana::test::qtApp();
    UIECGBackgroundView grid(QRectF(0, 0, 120, 80));
    onlyTenMmLines(grid, 0.7);
    grid.setPixPermm(4.11f);
    auto picture = [&](qreal ratio, qreal scale) {
        QImage image((QSizeF(grid.size()) * ratio * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        painter.scale(scale, scale);
        grid.render(&painter);
        return image;
    };
    // The second 10 mm line lies at 42.1 points, 0.7 wide: device pixels 83.5 to 84.9 of 2 per
    // point. Enlarged from one pixel per point it would cover 84 and 85 alike.
    for (const QImage& image : {picture(2, 1), picture(1, 2)}) {
        EXPECT_GT(qGray(image.pixel(84, 60)), 200);
        EXPECT_NEAR(qGray(image.pixel(83, 60)), 128, 30);
        EXPECT_LT(qGray(image.pixel(85, 60)), 10);
    }
}

} // namespace

} // namespace corvana
