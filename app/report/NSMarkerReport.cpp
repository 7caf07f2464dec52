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
// Air between the ST values and the ink beside them (the traces' half width included).
constexpr qreal kValueAir = 4;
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

// The twelve leads cut to the shortest of them, so that no lead is read past its end; all empty
// when fewer than twelve are given. Every sample keeps its value: a wave is drawn at its true
// height wherever it runs.
LeadCopies equalLeads(const zkECGLeads& ecgs)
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
            copies[i][k] = float(lead[k]);
    }
    return copies;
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

// The last `count` samples of every lead, or all of them when they are fewer.
void keepLast(LeadCopies& copies, std::size_t count)
{
    for (std::vector<float>& lead : copies)
        if (lead.size() > count)
            lead.erase(lead.begin(), lead.end() - std::ptrdiff_t(count));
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

QRectF NSMarkerReport::captionRect(const QSizeF& size)
{
    return QRectF(kZeroX, size.height() - kCaptionBottom, 800, 40);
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
    LeadCopies copies = drawable ? equalLeads(ecgs) : LeadCopies{};
    const LeadCopies templates =
        drawable && st && settings_.layout == PrintPageSettings::kLayout12x1 ? equalLeads(st->templates) : LeadCopies{};
    const std::optional<STColumn> column =
        templates[0].empty() ? std::nullopt : std::optional(stColumn(*st, templates[0].size(), rate, size));
    // The rhythm gives way to the values' column: its latest seconds, up to the page's second, stay.
    if (column) {
        const float room = column->valuesLeft - kZeroX - zkECGPath::kPulseWidthMm * kPixelsPerMm;
        keepLast(copies, std::size_t(std::max(0.0f, room / pointPerPoint)) + 1);
    }
    // The caption first: a deep wave of the last row runs on over it, as over a lead's name,
    // rather than stopping short of it.
    const zkTextAttributes caption = textStyle("PingFangSC-Regular", kCaptionFontSize, Qt::AlignLeft);
    caption.draw(painter, captionRect(size), captionText(xspeed, yrate, deviceInfo));
    // Leads of no sample (a recording not read) have no columns to name: no names piled at the left.
    if (drawable && !copies[0].empty())
        drawTraces(painter, zkECGLeads(copies), pointPerPoint, yrate, size);
    if (column)
        drawSTOverlay(painter, *st, templates, *column, rate, pointPerPoint, yrate, size);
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

void NSMarkerReport::drawTraces(QPainter& painter, const zkECGLeads& leads, float pointPerPoint, float yrate,
                                const QSizeF& size) const
{
    const int64_t layout = settings_.layout;
    if (layout != PrintPageSettings::kLayout12x1 && layout != PrintPageSettings::kLayout6x2 &&
        layout != PrintPageSettings::kLayout3x4)
        return;
    const float spacing = rowSpacing(layout, size.height());
    // Names first: where a wave runs through a name's box the wave is drawn over it, never hidden.
    drawLeadNames(painter, leads.length(0), pointPerPoint, spacing);
    // Each row at its true depth: a wave runs into its neighbours' room as on paper, and only the
    // paper's edge cuts it.
    const QRectF paper(QPointF(0, 0), size);
    const QList<QPolygonF> pieces = tracePath(leads, pointPerPoint, yrate, spacing).toSubpathPolygons();
    for (const QPolygonF& piece : pieces)
        ReportDrawing::strokeWhole(painter, piece, ReportDrawing::hex("1f3b4d"), 3, paper);

    if (layout == PrintPageSettings::kLayout12x1 || settings_.continuous || !marksColumnStretch_)
        return;
    const bool sixByTwo = layout == PrintPageSettings::kLayout6x2;
    const std::size_t samples = leads.length(0);
    drawColumnMarker(painter, pointPerPoint, spacing, samples, columnStart(samples, sixByTwo ? 2 : 4, pointPerPoint),
                     sixByTwo ? 0.5f : 0.25f, sixByTwo ? 6.66f : 3.66f);
}

void NSMarkerReport::drawLeadNames(QPainter& painter, std::size_t samples, float pointPerPoint, float spacing) const
{
    // A name sits on a white box, so that no grid line runs through it.
    const zkTextAttributes names(StandardFonts::font(QStringLiteral("PingFangSC-Medium"), kCaptionFontSize),
                                 ReportDrawing::hex("294559"), Qt::AlignHCenter, Qt::white);
    const int64_t layout = settings_.layout;
    if (layout == PrintPageSettings::kLayout12x1) {
        zkECGPath::draw12x1LeadName(painter, names, kZeroX, kZeroY, spacing, kPixelsPerMm);
        return;
    }
    const bool sixByTwo = layout == PrintPageSettings::kLayout6x2;
    const float columnWidth = float(samples) * pointPerPoint * (sixByTwo ? 0.5f : 0.25f);
    const int64_t full = settings_.fullLead;
    if (sixByTwo)
        zkECGPath::draw6x2LeadName(painter, names, full, kZeroX, columnWidth, kZeroY, spacing, kPixelsPerMm);
    else
        zkECGPath::draw3x4LeadName(painter, names, full, kZeroX, columnWidth, kZeroY, spacing, kPixelsPerMm);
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

zkTextAttributes NSMarkerReport::valueStyle()
{
    return textStyle("PingFangSC-Regular", kValueFontSize, Qt::AlignRight);
}

zkTextAttributes NSMarkerReport::unitStyle()
{
    return textStyle("PingFangSC-Regular", kValueFontSize, Qt::AlignLeft);
}

NSMarkerReport::STColumn NSMarkerReport::stColumn(const STOverlay& st, std::size_t templateSamples, float rate,
                                                  const QSizeF& size) const
{
    STColumn column;
    column.templateLeft = float(size.width()) - float(templateSamples) * kTemplatePixelsPerSecond / rate - kZeroX;
    // One value width for all leads, so that the values and their units stand one under another.
    for (std::size_t k = 0; k < st.uvs.size(); ++k)
        column.valueWidth = std::max(column.valueWidth, zkECGPath::stValueWidth(valueStyle(), st.uvs[k], settings_.stUnit,
                                                                                st.slopes[k]));
    const QRectF block = zkECGPath::stValueBounds(valueStyle(), unitStyle(), st.uvs[0], settings_.stUnit, st.slopes[0],
                                                  0, 0, column.valueWidth);
    column.valuesLeft = column.templateLeft - float(block.right() + 2 * kValueAir);
    return column;
}

void NSMarkerReport::drawSTOverlay(QPainter& painter, const STOverlay& st, const LeadCopies& templates,
                                   const STColumn& column, float rate, float pointPerPoint, float yrate,
                                   const QSizeF& size) const
{
    const float spacing = rowSpacing(PrintPageSettings::kLayout12x1, size.height());
    const auto jms = int64_t(st.posJ) + int64_t(float(st.posJms) * rate / 1000.0f);
    const QPainterPath path = zkECGPath::build12x1STPath(zkECGLeads(templates), st.posZ, st.posJ, jms,
                                                         column.templateLeft, kZeroY, yrate, pointPerPoint, spacing,
                                                         kPixelsPerMm);
    // At their true heights, as the traces: only the paper's edge cuts them.
    for (const QPolygonF& piece : path.toSubpathPolygons())
        ReportDrawing::strokeWhole(painter, piece, ReportDrawing::hex("1f3b4d"), 2.8, QRectF(QPointF(0, 0), size));
    drawSTValues(painter, st, column, spacing);
}

// Each lead's level and slope stand in the column left of the templates, level with the lead's
// baseline: beside their own lead, where no trace runs.
void NSMarkerReport::drawSTValues(QPainter& painter, const STOverlay& st, const STColumn& column, float spacing) const
{
    const uint64_t unit = settings_.stUnit;
    for (std::size_t k = 0; k < st.uvs.size(); ++k) {
        const QRectF block = zkECGPath::stValueBounds(valueStyle(), unitStyle(), st.uvs[k], unit, st.slopes[k], 0, 0,
                                                      column.valueWidth);
        const float baseline = kZeroY + (float(k) + zkECGPath::kRowBaseline) * spacing;
        const float rowTop = kZeroY + float(k) * spacing;
        // Centred on the baseline, and never out of the lead's own row.
        const float top = std::clamp(baseline - float(block.center().y()), rowTop - float(block.top()),
                                     rowTop + spacing - float(block.bottom()));
        const std::span<const float> uv(&st.uvs[k], 1);
        const std::span<const float> slope(&st.slopes[k], 1);
        zkECGPath::draw12x1STValue(painter, valueStyle(), unitStyle(), uv, unit, slope,
                                   column.valuesLeft + float(kValueAir), top, column.valueWidth, spacing);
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
