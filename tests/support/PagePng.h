#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace corvana::test {

// A small page with something on it, as a PNG: a white sheet with a dark bar across it.
inline QByteArray pagePng(const QSize& size = QSize(120, 80))
{
    QImage page(size, QImage::Format_ARGB32);
    page.fill(Qt::white);
    for (int y = size.height() * 3 / 8; y < size.height() / 2; ++y)
        for (int x = size.width() / 12; x < size.width() * 11 / 12; ++x)
            page.setPixel(x, y, qRgb(0x1f, 0x3b, 0x4d));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return png;
}

} // namespace corvana::test
