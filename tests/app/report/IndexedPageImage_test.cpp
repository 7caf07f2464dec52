#include "app/report/IndexedPageImage.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace corvana {
namespace {

// The picture back from the stream, as a PDF reader makes it: inflate, undo each row's PNG
// filter ("None" or "Up"), look each index up in the palette.
QImage decoded(const IndexedPageImage& picture)
{
    const int bits = picture.bitsPerIndex();
    const qsizetype rowBytes = (qsizetype(picture.width()) * bits + 7) / 8;
    const qsizetype stride = rowBytes + 1;
    const quint32 size = quint32(stride * picture.height());
    QByteArray prefixed;
    prefixed.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    const QByteArray rows = qUncompress(prefixed + picture.deflatedRows());
    const QByteArray palette = picture.palette();
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    if (rows.size() != stride * picture.height() || (bits != 4 && bits != 8))
        return {};
    QByteArray above(rowBytes, '\0');
    for (int y = 0; y < picture.height(); ++y) {
        const char* row = rows.constData() + y * stride;
        QByteArray packed(row + 1, rowBytes);
        if (row[0] == 2)
            for (qsizetype x = 0; x < rowBytes; ++x)
                packed[x] = char(uchar(packed[x]) + uchar(above[x]));
        else if (row[0] != 0)
            return {};
        for (int x = 0; x < picture.width(); ++x) {
            const uchar byte = uchar(bits == 8 ? packed[x] : packed[x / 2]);
            const int index = bits == 8 ? byte : (x % 2 ? byte & 0x0f : byte >> 4);
            if (index >= picture.colourCount())
                return {};
            const int k = index * 3;
            image.setPixel(x, y, qRgb(uchar(palette[k]), uchar(palette[k + 1]), uchar(palette[k + 2])));
        }
        above = packed;
    }
    return image;
}

// A small ruled page: paper, a grid in two colours, and an ink trace.
QImage ruledPage()
{
    QImage page(300, 200, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    for (int x = 0; x < 300; x += 12)
        painter.fillRect(x, 0, 1, 200, (x / 12) % 5 ? QColor(200, 200, 230) : QColor(80, 170, 160));
    for (int y = 0; y < 200; y += 12)
        painter.fillRect(0, y, 300, 1, QColor(200, 200, 230));
    painter.fillRect(20, 95, 260, 3, QColor(20, 40, 50));
    return page;
}

TEST(IndexedPageImage, APageOfFewColoursComesBackExactly)
{
    const QImage page = ruledPage();
    const IndexedPageImage picture(page);
    EXPECT_EQ(picture.colourCount(), 4);
    EXPECT_EQ(picture.bitsPerIndex(), 4);
    EXPECT_EQ(decoded(picture), page.convertToFormat(QImage::Format_RGB32));
    // Rows repeat between grid lines: the stream is a small part of the page's bytes.
    EXPECT_LT(picture.deflatedRows().size(), page.width() * page.height() / 20);
}

// Anti-aliasing makes thousands of shades; the frequent colours stay exact, a thin mark of a
// colour of its own keeps its colour, and each rare shade takes the nearest kept colour.
TEST(IndexedPageImage, ManyShadesKeepTheFrequentAndTheDistinctColours)
{
    QImage page = ruledPage();
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 40, 50), 1.3));
    for (int k = 0; k < 40; ++k)
        painter.drawLine(QPointF(10 + k * 7.3, 20), QPointF(14 + k * 7.1, 180));
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor red(220, 0, 0);
    painter.fillRect(150, 40, 6, 1, red);
    painter.end();

    const IndexedPageImage picture(page);
    EXPECT_LE(picture.colourCount(), 32);
    const QImage back = decoded(picture);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(back.pixel(0, 5), QColor(80, 170, 160).rgb());
    EXPECT_EQ(back.pixel(152, 40), red.rgb());
    // No pixel moves far from what was drawn.
    const QImage drawn = page.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = back.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 40);
}

// A page of many distinct colours (the trends' curves) keeps each of them, a byte a pixel.
TEST(IndexedPageImage, AColourfulPageKeepsEachColour)
{
    QImage page = ruledPage();
    QPainter painter(&page);
    QList<QColor> hues;
    for (int k = 0; k < 24; ++k) {
        hues.append(QColor::fromHsv(k * 15, 220, 200));
        painter.fillRect(10 + k * 11, 150, 8, 30, hues.last());
    }
    painter.end();
    const IndexedPageImage picture(page);
    EXPECT_EQ(picture.bitsPerIndex(), 8);
    const QImage back = decoded(picture);
    ASSERT_FALSE(back.isNull());
    for (int k = 0; k < 24; ++k)
        EXPECT_EQ(back.pixel(14 + k * 11, 165), hues[k].rgb()) << k;
}

} // namespace
} // namespace corvana
