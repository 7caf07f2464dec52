#include "app/report/IndexedPageImage.h"



#include <algorithm>
#include <limits>

namespace corvana {

namespace {

// A ruled page needs few colours: paper, two grid lines, ink, the header's colours and their
// blends. Fewer kept colours make longer runs, and the file is mailed and archived.
constexpr qsizetype kMostColours = 32;
// Shades closer than this (largest channel difference) to a kept colour give way to rarer but
// distinct colours, so that a thin red mark is not lost to the grid's anti-aliasing.
constexpr int kDistinctChannelStep = 12;
// PNG prediction filters. A row like the one above (most rows between grid lines) goes as
// zeros, which deflate packs tighter than a copy of the row; any other row goes as it is.
constexpr char kNoFilter = 0;
constexpr char kUpFilter = 2;

int channelStep(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

int distanceSquared(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b);
    const int g = qGreen(a) - qGreen(b);
    const int bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

// How often each colour occurs; runs of one colour, most of a page, are counted at once.
QHash<QRgb, qint64> colourCounts(const QImage& page)
{
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        int start = 0;
        for (int x = 1; x <= page.width(); ++x) {
            if (x == page.width() || row[x] != row[start]) {
                counts[row[start] | 0xff000000u] += x - start;
                start = x;
            }
        }
    }
    return counts;
}

} // namespace

IndexedPageImage::IndexedPageImage(const QImage& page)
    : width_(page.width())
    , height_(page.height())
{
    const QImage opaque = page.convertToFormat(QImage::Format_RGB32);
    choosePalette(opaque);
    const QByteArray compressed = qCompress(indexRows(opaque));
    // qCompress puts the length in front of the zlib stream.
    rows_ = compressed.mid(4);
}

QByteArray IndexedPageImage::palette() const
{
    QByteArray triples;
    triples.reserve(colours_.size() * 3);
    for (const QRgb colour : colours_)
        triples.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
    return triples;
}

void IndexedPageImage::choosePalette(const QImage& page)
{
    const QHash<QRgb, qint64> counts = colourCounts(page);
    QList<QRgb> byUse = counts.keys();
    std::sort(byUse.begin(), byUse.end(), [&counts](QRgb a, QRgb b) {
        const qint64 ca = counts.value(a);
        const qint64 cb = counts.value(b);
        return ca != cb ? ca > cb : a < b;
    });
    if (byUse.size() <= kMostColours) {
        colours_ = byUse;
    } else {
        // The most used first, then those distinct from them, then the rest by use.
        QList<QRgb> skipped;
        for (const QRgb colour : byUse) {
            if (colours_.size() == kMostColours)
                break;
            const bool distinct = std::all_of(colours_.cbegin(), colours_.cend(), [colour](QRgb kept) {
                return channelStep(colour, kept) > kDistinctChannelStep;
            });
            (distinct ? colours_ : skipped).append(colour);
        }
        for (qsizetype k = 0; colours_.size() < kMostColours && k < skipped.size(); ++k)
            colours_.append(skipped[k]);
    }
    for (const QRgb colour : byUse) {
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (qsizetype k = 0; k < colours_.size() && bestDistance > 0; ++k) {
            const int d = distanceSquared(colour, colours_[k]);
            if (d < bestDistance) {
                bestDistance = d;
                best = int(k);
            }
        }
        index_.insert(colour, uchar(best));
    }
}

QByteArray IndexedPageImage::indexRows(const QImage& page) const
{
    const qsizetype stride = qsizetype(width_) + 1;
    QByteArray rows(stride * height_, '\0');
    QByteArray above(width_, '\0');
    QByteArray current(width_, '\0');
    for (int y = 0; y < height_; ++y) {
        const QRgb* pixels = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        QRgb last = 0;
        uchar lastIndex = 0;
        for (int x = 0; x < width_; ++x) {
            if (x == 0 || pixels[x] != last) {
                last = pixels[x];
                lastIndex = index_.value(last | 0xff000000u);
            }
            current[x] = char(lastIndex);
        }
        char* out = rows.data() + y * stride;
        const bool repeated = y > 0 && current == above;
        out[0] = repeated ? kUpFilter : kNoFilter;
        if (!repeated)
            std::copy(current.cbegin(), current.cend(), out + 1);
        std::swap(above, current);
    }
    return rows;
}

} // namespace corvana
