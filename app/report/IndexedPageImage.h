#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRgb>

namespace corvana {

// A page picture as a PDF image stream holds it: a few colours, one index a pixel, deflated. A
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
    // Per row one PNG filter byte ("None" or "Up") and one index a pixel, zlib-deflated.
    const QByteArray& deflatedRows() const { return rows_; }

private:
    void choosePalette(const QImage& page);
    QByteArray indexRows(const QImage& page) const;

    int width_ = 0;
    int height_ = 0;
    QList<QRgb> colours_;
    QHash<QRgb, uchar> index_;
    QByteArray rows_;
};

} // namespace corvana
