#include "app/report/NSMarkerReport.h"

#include "app/report/PageText.h"
#include "app/report/ReportDrawing.h"
#include "app/report/UIReportBaseObject.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/review/zkECGPath.h"
#include "ecgtools/review/zkTextAttributes.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace corvana {

namespace {

constexpr float kTemplatePixelsPerSecond = 295.275f;   // 25 mm/s
constexpr float kValueSearchMm = 12.0f;
// Air between the ST values and any trace (the trace's half width included), and the step of
// the search for a clear spot.
constexpr qreal kValueAir = 4;
constexpr qreal kValueStep = 5.9;
constexpr float kMarkerInset = 59.055f;                 // 5 mm
constexpr float kMarkerHeight = 118.11f;                // 10 mm
constexpr qreal kCaptionFontSize = 30;
constexpr qreal kCaptionBottom = 63.622;                // the caption's top above the image's bottom
constexpr qreal kValueFontSize = 22;
constexpr qreal kTextBlockFontSize = 34;
constexpr qreal kTextRowTop = 20;
constexpr qreal kTextRowHeight = 76;
constexpr qreal kTextColumnWidth = 400;
constexpr qreal kTextGap = 12;
// A long text is set smaller, but no smaller than this, before it is shortened.
constexpr qreal kSmallestTextSize = 26;

using LeadCopies = std::array<std::vector<float>, 12>;

zkTextAttributes textStyle(const char* face, qreal size, Qt::Alignment alignment)
{
    return zkTextAttributes(StandardFonts::font(QString::fromLatin1(face), size), ReportDrawing::hex("294559"),
                            alignment);
}

// The twelve leads cut to the shortest of them, so that no lead is read past its end, and each
// sample held within `limitUv` of the baseline; all empty when fewer than twelve are given.
LeadCopies equalLeads(const zkECGLeads& ecgs, float limitUv)
{
    LeadCopies copies;
    if (ecgs.count() < copies.size())
        return copies;
    std::size_t samples = ecgs.length(0);
    for (std::size_t i = 1; i < copies.size(); ++i)
        samples = std::min(samples, ecgs.length(i));
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const zkECGLead lead = ecgs.lead(i);
        copies[i].resize(samples);
        for (std::size_t k = 0; k < samples; ++k)
            copies[i][k] = std::clamp(float(lead[k]), -limitUv, limitUv);
    }
    return copies;
}

// The largest sample, in µV, that stays inside its row's strip.
float stripLimitUv(int64_t layout, qreal height, float yrate)
{
    const float pixPerUv = yrate * NSMarkerReport::kPixelsPerMm / 1000.0f;
    // A gain that is not positive draws every sample on the baseline anyway.
    if (!(pixPerUv > 0) || !std::isfinite(pixPerUv))
        return std::numeric_limits<float>::max();
    return NSMarkerReport::traceReach(layout, height, yrate) / pixPerUv;
}

// The first sample of the short leads, moved back on a short record so that a column
// never runs past its last sample.
int32_t columnStart(std::size_t samples, int columns, float pointPerPoint)
{
    const auto perColumn = int64_t(samples) / columns;
    const auto pulse = int64_t(std::trunc(zkECGPath::kPulseWidthMm * NSMarkerReport::kPixelsPerMm / pointPerPoint));
    const int64_t shown = std::max<int64_t>(0, perColumn - pulse);
    return int32_t(std::clamp<int64_t>(int64_t(samples) - shown, 0, NSMarkerReport::kColumnStartIndex));
}

// The lines of pieces of trace that reach right of `left`.
QList<QLineF> segmentsRightOf(const QList<QPolygonF>& pieces, qreal left)
{
    QList<QLineF> lines;
    for (const QPolygonF& piece : pieces)
        for (qsizetype i = 1; i < piece.size(); ++i)
            if (std::max(piece[i - 1].x(), piece[i].x()) >= left)
                lines.append(QLineF(piece[i - 1], piece[i]));
    return lines;
}

// The spot for a block of `size` in `area` nearest `preferred` that no line runs through (the
// lines' width and some air count) and that no block already set overlaps.
std::optional<QRectF> clearSpot(const QList<QLineF>& lines, const QList<QRectF>& taken, const QSizeF& size,
                                const QPointF& preferred, const QRectF& area)
{
    // Each line with its box: most lines are told apart by the box alone.
    QList<std::pair<QLineF, QRectF>> near;
    const QRectF reach = area.adjusted(-kValueAir, -kValueAir, kValueAir, kValueAir);
    for (const QLineF& line : lines) {
        const QRectF box = QRectF(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1);
        if (box.intersects(reach))
            near.append({line, box});
    }
    QList<QPointF> spots;
    for (qreal y = area.top(); y + size.height() <= area.bottom(); y += kValueStep)
        for (qreal x = area.right() - size.width(); x >= area.left(); x -= kValueStep)
            spots.append(QPointF(x, y));
    const auto distance = [&preferred](const QPointF& p) { return QLineF(p, preferred).length(); };
    std::stable_sort(spots.begin(), spots.end(),
                     [&distance](const QPointF& a, const QPointF& b) { return distance(a) < distance(b); });
    for (const QPointF& spot : spots) {
        const QRectF block(spot, size);
        const QRectF padded = block.adjusted(-kValueAir, -kValueAir, kValueAir, kValueAir);
        const bool crossed = std::any_of(near.begin(), near.end(), [&padded](const auto& line) {
            return line.second.intersects(padded) && ReportDrawing::crosses(line.first, padded);
        });
        const bool overlaps = std::any_of(taken.begin(), taken.end(),
                                          [&padded](const QRectF& other) { return other.intersects(padded); });
        if (!crossed && !overlaps)
            return block;
    }
    return std::nullopt;
}

void strokePath(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width)
{
    painter.strokePath(path, QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QImage transparentImage(const QSizeF& size)
{
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

// The millimetre grid of a page size, drawn once: every page of a report has the same one.
QImage gridImage(const QSizeF& size)
{
    static std::mutex guard;
    static QSizeF cachedSize;
    static QImage cached;
    std::scoped_lock lock(guard);
    if (cachedSize == size && !cached.isNull())
        return cached;
    QImage grid = transparentImage(size);
    if (grid.isNull())
        return grid;
    QPainter painter(&grid);
    // Whole-pixel lines: at 300 dpi no eye sees the difference, and a grid without blended
    // edges repeats row after row, which keeps the report's file small.
    const QRectF area(QPointF(0, 0), size);
    constexpr float kPerMm = NSMarkerReport::kPixelsPerMm;
    strokePath(painter, zkECGPath::buildBg_mmLinesIn(area, kPerMm), ReportDrawing::hex("ebecf0"), 1);
    strokePath(painter, zkECGPath::buildBg_5mmLinesIn(area, kPerMm), ReportDrawing::hex("c2c8da"), 2);
    strokePath(painter, zkECGPath::buildBg_10mmLinesIn(area, kPerMm), ReportDrawing::hex("67babd"), 2);
    painter.end();
    cachedSize = size;
    cached = grid;
    return grid;
}

} // namespace

NSMarkerReport::NSMarkerReport(PrintPageSettings settings)
    : settings_(std::move(settings))
{
}

NSMarkerReport NSMarkerReport::forReportPages(const PrintPageSettings& settings)
{
    NSMarkerReport renderer(settings);
    renderer.setMarksColumnStretch(false);
    return renderer;
}

float NSMarkerReport::rowSpacing(int64_t layout, qreal height)
{
    const float rows = layout == PrintPageSettings::kLayout6x2 ? 7.33f
                       : layout == PrintPageSettings::kLayout3x4 ? 4.33f
                                                                : 12.33f;
    return (float(height) - kZeroY) / rows;
}

float NSMarkerReport::traceReach(int64_t layout, qreal height, float yrate)
{
    return float(ReportDrawing::traceStrip(0, 0, 0, rowSpacing(layout, height), yrate * kPixelsPerMm).bottom());
}

QRectF NSMarkerReport::traceArea(const QSizeF& size)
{
    return QRectF(0, 0, size.width(), size.height() - kCaptionBottom);
}

QString NSMarkerReport::captionText(float xspeed, float yrate, const QString& deviceInfo)
{
    const char* format = xspeed == 12.5f ? "%.1f mm/s %.0f mm/mV" : "%.0f mm/s %.0f mm/mV";
    return QString::asprintf(format, double(xspeed), double(yrate)) + QStringLiteral("    ") + deviceInfo;
}

QImage NSMarkerReport::createImageWithECGs(const zkECGLeads& ecgs, float rate, const QString& deviceInfo,
                                           float xspeed, float yrate, const QSizeF& size, const STOverlay* st) const
{
    // The grid is the first thing on the transparent page: the page starts as a copy of its
    // cached picture, made when the painter first writes to it.
    QImage image = gridImage(size);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // A rate of 0 would put every sample at infinity, a missing lead leaves the page
    // incomplete: grid and caption only.
    const bool drawable = ecgs.count() >= 12 && std::isfinite(rate) && rate > 0 && std::isfinite(xspeed) && xspeed > 0;
    const float pointPerPoint = drawable ? xspeed * kPixelsPerMm / rate : 0;
    const float limitUv = stripLimitUv(settings_.layout, size.height(), yrate);
    const LeadCopies copies = drawable ? equalLeads(ecgs, limitUv) : LeadCopies{};
    const QList<QPolygonF> rhythm = drawable ? drawTraces(painter, zkECGLeads(copies), pointPerPoint, yrate, size)
                                             : QList<QPolygonF>{};
    if (drawable && st && settings_.layout == PrintPageSettings::kLayout12x1)
        drawSTOverlay(painter, *st, rate, pointPerPoint, yrate, size, limitUv, rhythm);

    const zkTextAttributes caption = textStyle("PingFangSC-Regular", kCaptionFontSize, Qt::AlignLeft);
    caption.draw(painter, QRectF(kZeroX, size.height() - kCaptionBottom, 800, 40),
                 captionText(xspeed, yrate, deviceInfo));
    return image;
}

QPainterPath NSMarkerReport::tracePath(const zkECGLeads& leads, float pointPerPoint, float yrate, float spacing) const
{
    const int64_t full = settings_.fullLead;
    const std::size_t samples = leads.length(0);
    switch (settings_.layout) {
    case PrintPageSettings::kLayout12x1:
        return zkECGPath::build12x1Path(leads, kZeroX, pointPerPoint, kZeroY, yrate, spacing, kPixelsPerMm);
    case PrintPageSettings::kLayout6x2:
        if (settings_.continuous)
            return zkECGPath::build6x2ContinuncePath(leads, full, kZeroX, pointPerPoint, kZeroY, yrate, spacing,
                                                     kPixelsPerMm);
        return zkECGPath::build6x2Path(leads, full, columnStart(samples, 2, pointPerPoint), kZeroX, pointPerPoint,
                                       kZeroY, yrate, spacing, kPixelsPerMm);
    case PrintPageSettings::kLayout3x4:
        if (settings_.continuous)
            return zkECGPath::build3x4ContinuncePath(leads, full, kZeroX, pointPerPoint, kZeroY, yrate, spacing,
                                                     kPixelsPerMm);
        return zkECGPath::build3x4Path(leads, full, columnStart(samples, 4, pointPerPoint), kZeroX, pointPerPoint,
                                       kZeroY, yrate, spacing, kPixelsPerMm)
            .value_or(QPainterPath());
    default:
        return {};
    }
}

QList<QPolygonF> NSMarkerReport::drawTraces(QPainter& painter, const zkECGLeads& leads, float pointPerPoint,
                                            float yrate, const QSizeF& size) const
{
    const int64_t layout = settings_.layout;
    if (layout != PrintPageSettings::kLayout12x1 && layout != PrintPageSettings::kLayout6x2 &&
        layout != PrintPageSettings::kLayout3x4)
        return {};
    const float spacing = rowSpacing(layout, size.height());
    // Every sample is already within its row's strip; the page's strip keeps the last rows off
    // the caption.
    const QList<QPolygonF> pieces = tracePath(leads, pointPerPoint, yrate, spacing).toSubpathPolygons();
    for (const QPolygonF& piece : pieces)
        ReportDrawing::strokeSegments(painter, piece, ReportDrawing::hex("1f3b4d"), 3, traceArea(size));

    // A lead's name sits on a white box, so that no trace runs through it.
    const zkTextAttributes names(StandardFonts::font(QStringLiteral("PingFangSC-Medium"), kCaptionFontSize),
                                 ReportDrawing::hex("294559"), Qt::AlignHCenter, Qt::white);
    if (layout == PrintPageSettings::kLayout12x1) {
        zkECGPath::draw12x1LeadName(painter, names, kZeroX, kZeroY, spacing, kPixelsPerMm);
        return pieces;
    }
    const std::size_t samples = leads.length(0);
    const bool sixByTwo = layout == PrintPageSettings::kLayout6x2;
    const float share = sixByTwo ? 0.5f : 0.25f;
    const float columnWidth = float(samples) * pointPerPoint * share;
    const int64_t full = settings_.fullLead;
    if (sixByTwo)
        zkECGPath::draw6x2LeadName(painter, names, full, kZeroX, columnWidth, kZeroY, spacing, kPixelsPerMm);
    else
        zkECGPath::draw3x4LeadName(painter, names, full, kZeroX, columnWidth, kZeroY, spacing, kPixelsPerMm);
    if (!settings_.continuous && marksColumnStretch_)
        drawColumnMarker(painter, pointPerPoint, spacing, samples, columnStart(samples, sixByTwo ? 2 : 4, pointPerPoint),
                         share, sixByTwo ? 6.66f : 3.66f);
    return pieces;
}

// The box on the rhythm lead that shows which stretch the short leads above it print.
void NSMarkerReport::drawColumnMarker(QPainter& painter, float pointPerPoint, float spacing, std::size_t samples,
                                      int32_t startIndex, float columnShare, float longLeadRow) const
{
    const float columnWidth = float(samples) * pointPerPoint * columnShare;
    const QRectF box(float(startIndex) * pointPerPoint + kMarkerInset, longLeadRow * spacing + kZeroY - kMarkerInset,
                     columnWidth - kMarkerInset, kMarkerHeight);
    painter.save();
    painter.setPen(QPen(ReportDrawing::hex("047b7c"), 2));
    painter.setBrush(ReportDrawing::hex("047b7c", 0.05f));
    painter.drawRect(box);
    painter.restore();
}

void NSMarkerReport::drawSTOverlay(QPainter& painter, const STOverlay& st, float rate, float pointPerPoint,
                                   float yrate, const QSizeF& size, float limitUv,
                                   const QList<QPolygonF>& rhythm) const
{
    const LeadCopies templates = equalLeads(st.templates, limitUv);
    const std::size_t samples = templates[0].size();
    if (samples == 0)
        return;
    const float spacing = rowSpacing(PrintPageSettings::kLayout12x1, size.height());
    const float templateWidth = float(samples) * kTemplatePixelsPerSecond / rate;
    const float x0 = float(size.width()) - templateWidth - kZeroX;
    const auto jms = int64_t(st.posJ) + int64_t(float(st.posJms) * rate / 1000.0f);
    const QPainterPath path = zkECGPath::build12x1STPath(zkECGLeads(templates), st.posZ, st.posJ, jms, x0, kZeroY,
                                                         yrate, pointPerPoint, spacing, kPixelsPerMm);
    // The templates are held in their rows' strips already: only the caption is kept clear.
    painter.save();
    painter.setClipRect(traceArea(size));
    strokePath(painter, path, ReportDrawing::hex("1f3b4d"), 2.8);
    painter.restore();
    // The values may also stand left of the templates, as far as the end of the rhythm allows.
    const float searchLeft = x0 - kValueSearchMm * kPixelsPerMm;
    QList<QLineF> lines = segmentsRightOf(path.toSubpathPolygons(), searchLeft);
    lines.append(segmentsRightOf(rhythm, searchLeft));
    drawSTValues(painter, st, lines, size, spacing, searchLeft);
}

// Each lead's level and slope go to the spot nearest the top right of its row where no trace
// runs; where none is clear, to the top right on white, as the lead names are set.
void NSMarkerReport::drawSTValues(QPainter& painter, const STOverlay& st, const QList<QLineF>& lines,
                                  const QSizeF& size, float spacing, float searchLeft) const
{
    const zkTextAttributes values = textStyle("PingFangSC-Regular", kValueFontSize, Qt::AlignRight);
    const zkTextAttributes units = textStyle("PingFangSC-Regular", kValueFontSize, Qt::AlignLeft);
    const zkTextAttributes onWhite(values.font(), values.color(), Qt::AlignRight, Qt::white);
    const zkTextAttributes unitsOnWhite(units.font(), units.color(), Qt::AlignLeft, Qt::white);
    const uint64_t unit = settings_.stUnit;
    const QRectF area(searchLeft, kZeroY, size.width() - kZeroX - searchLeft, traceArea(size).bottom() - kZeroY);
    QList<QRectF> taken;
    for (std::size_t k = 0; k < st.uvs.size(); ++k) {
        const float width = zkECGPath::stValueWidth(values, st.uvs[k], unit, st.slopes[k]);
        const QRectF ink = zkECGPath::stValueBounds(values, units, st.uvs[k], unit, st.slopes[k], 0, 0, width);
        const float baseline = kZeroY + (float(k) + 0.66f) * spacing;
        const QRectF row(area.left(), baseline - spacing, area.width(), 1.34f * spacing);
        const QPointF topRight(area.right() - ink.width(), baseline - 0.66f * spacing + kValueAir);
        const std::optional<QRectF> clear = clearSpot(lines, taken, ink.size(), topRight, row & area);
        const QRectF spot = clear.value_or(QRectF(topRight, ink.size()));
        taken.append(spot);
        const std::span<const float> uv(&st.uvs[k], 1);
        const std::span<const float> slope(&st.slopes[k], 1);
        zkECGPath::draw12x1STValue(painter, clear ? values : onWhite, clear ? units : unitsOnWhite, uv, unit, slope,
                                   float(spot.left() - ink.left()), float(spot.top() - ink.top()), width, spacing);
    }
}

QImage NSMarkerReport::createImageWithECGs(const EcgBatch& ecgs, float rate, const QString& device) const
{
    const QSizeF page = UIReportBaseObject::pageSize(settings_.paperMm);
    return createImageWithECGs(ecgs, rate, device, UIReportBaseObject::ecgContentSize(page));
}

QImage NSMarkerReport::createImageWithECGs(const EcgBatch& ecgs, float rate, const QString& device,
                                           const QSizeF& size) const
{
    return createImageWithECGs(zkECGLeads(ecgs), rate, device, kPaperSpeed, kGain, size, nullptr);
}

QImage NSMarkerReport::createImageWithECGs(const EcgBatch& ecgs, float rate, const QString& deviceInfo, float xspeed,
                                           float yrate, const QSizeF& size, const StColumn& st) const
{
    if (st.templates.isEmpty())
        return createImageWithECGs(zkECGLeads(ecgs), rate, deviceInfo, xspeed, yrate, size, nullptr);
    STOverlay overlay;
    std::vector<zkECGLead> templates;
    for (const QList<int16_t>& lead : st.templates)
        templates.emplace_back(std::span<const int16_t>(lead.constData(), std::size_t(lead.size())));
    overlay.templates = zkECGLeads(templates);
    for (std::size_t i = 0; i < overlay.uvs.size(); ++i) {
        overlay.uvs[i] = i < std::size_t(st.uvs.size()) ? float(st.uvs[qsizetype(i)]) : 0.0f;
        overlay.slopes[i] = i < std::size_t(st.slopes.size()) ? st.slopes[qsizetype(i)] : 0.0f;
    }
    overlay.posZ = int16_t(st.z);
    overlay.posJ = int16_t(st.j);
    overlay.posJms = int16_t(st.jms);
    return createImageWithECGs(zkECGLeads(ecgs), rate, deviceInfo, xspeed, yrate, size, &overlay);
}

QImage NSMarkerReport::buildTextImageForECGPage(const QList<QStringList>& rows, const QSizeF& size) const
{
    QImage image = transparentImage(size);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = ReportDrawing::font("PingFangSC-Regular", kTextBlockFontSize);
    const QColor color = ReportDrawing::hex("294559");
    QList<PageText::Item> texts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype j = 0; j < rows[i].size(); ++j) {
            const QString& text = rows[i][j];
            if (text.isEmpty())
                continue;
            // Each text keeps to its own room, up to the next one in its row; the whole of it
            // goes with the picture for the PDF's text.
            qsizetype next = j + 1;
            while (next < rows[i].size() && rows[i][next].isEmpty())
                ++next;
            const qreal left = kZeroX + kTextColumnWidth * qreal(j);
            const qreal right = next < rows[i].size() ? kZeroX + kTextColumnWidth * qreal(next) - kTextGap : size.width();
            const QRectF room(left, kTextRowTop + kTextRowHeight * qreal(i), right - left, kTextRowHeight);
            ReportDrawing::drawFitted(painter, room, ReportDrawing::fit(text, font, room.size(), kSmallestTextSize), color);
            texts.append({room, text});
        }
    }
    painter.end();
    PageText::attach(image, texts);
    return image;
}

} // namespace corvana
