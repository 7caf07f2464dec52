#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRgb>

namespace corvana {

// A page picture as a PDF image stream holds it: a few colours, a small index a pixel, deflated. A
// report page is mostly paper, grid and ink: its frequent colours are kept exactly, and each
// rare anti-aliasing shade takes the nearest kept colour, so the page looks as it did at a
// small part of the size of full colour. Any thread.
class IndexedPageImage
{
public:
    explicit IndexedPageImage(const QImage& page);

    int width() const { return width_; }
    int height() const { return height_; }
    // The kept colours as RGB byte triples.
    QByteArray palette() const;
    qsizetype colourCount() const { return colours_.size(); }
    // 4 (two pixels a byte, the first in the high half) or 8.
    int bitsPerIndex() const { return bitsPerIndex_; }
    // Per row one PNG filter byte ("None" or "Up") and the row's indices, zlib-deflated.
    const QByteArray& deflatedRows() const { return rows_; }

private:
    void choosePalette(const QImage& page);
    QByteArray indexRows(const QImage& page) const;
    void packRow(const QRgb* pixels, QByteArray& row) const;

    int width_ = 0;
    int height_ = 0;
    QList<QRgb> colours_;
    int bitsPerIndex_ = 8;
    QHash<QRgb, uchar> index_;
    QByteArray rows_;
};

} // namespace corvana
