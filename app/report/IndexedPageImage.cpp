#include "app/report/IndexedPageImage.h"



#include <algorithm>
#include <limits>

namespace corvana {

namespace {

// A ruled page needs few colours: paper, two grid lines, ink, the header's colours and their
// blends. A page of few distinct colours keeps 16 and packs two pixels a byte; a busier one
// (the trends' curves) keeps 32. Fewer kept colours make longer runs, and the file is mailed
// and archived.
constexpr qsizetype kFewColours = 16;
constexpr qsizetype kMostColours = 32;
// Colours closer than this are one family: a page of few families (ink, paper, grid and the
// blends between them) is drawn well by 16 colours.
constexpr int kFamilyChannelStep = 32;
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

// The most used colour of each family, in order of use, up to `most`.
QList<QRgb> familyHeads(const QList<QRgb>& byUse, int step, qsizetype most)
{
    QList<QRgb> heads;
    for (const QRgb colour : byUse) {
        if (heads.size() == most)
            break;
        if (std::all_of(heads.cbegin(), heads.cend(), [&](QRgb head) { return channelStep(colour, head) > step; }))
            heads.append(colour);
    }
    return heads;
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
    // Every family keeps its most used colour, so that a thin mark of a colour of its own keeps
    // it; then come the most used colours distinct from those, then the rest by use.
    const QList<QRgb> heads = familyHeads(byUse, kFamilyChannelStep, kMostColours);
    const qsizetype capacity = heads.size() <= kFewColours ? kFewColours : kMostColours;
    colours_ = heads;
    for (const QList<QRgb>& more : {familyHeads(byUse, kDistinctChannelStep, kMostColours), byUse}) {
        for (qsizetype k = 0; colours_.size() < capacity && k < more.size(); ++k)
            if (!colours_.contains(more[k]))
                colours_.append(more[k]);
    }
    bitsPerIndex_ = capacity == kFewColours ? 4 : 8;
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
    const qsizetype rowBytes = (qsizetype(width_) * bitsPerIndex_ + 7) / 8;
    const qsizetype stride = rowBytes + 1;
    QByteArray rows(stride * height_, '\0');
    QByteArray above(rowBytes, '\0');
    QByteArray current(rowBytes, '\0');
    for (int y = 0; y < height_; ++y) {
        packRow(reinterpret_cast<const QRgb*>(page.constScanLine(y)), current);
        char* out = rows.data() + y * stride;
        const bool repeated = y > 0 && current == above;
        out[0] = repeated ? kUpFilter : kNoFilter;
        if (!repeated)
            std::copy(current.cbegin(), current.cend(), out + 1);
        std::swap(above, current);
    }
    return rows;
}

void IndexedPageImage::packRow(const QRgb* pixels, QByteArray& row) const
{
    row.fill('\0');
    QRgb last = 0;
    uchar lastIndex = 0;
    for (int x = 0; x < width_; ++x) {
        if (x == 0 || pixels[x] != last) {
            last = pixels[x];
            lastIndex = index_.value(last | 0xff000000u);
        }
        if (bitsPerIndex_ == 8)
            row[x] = char(lastIndex);
        else
            // The first pixel of a byte in its high half.
            row[x / 2] = char(uchar(row[x / 2]) | (x % 2 ? lastIndex : lastIndex << 4));
    }
}

} // namespace corvana
