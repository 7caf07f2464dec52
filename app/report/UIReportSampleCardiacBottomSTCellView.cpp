/*
 * Lays out and draws one lead's ST template with its marks, name and two value lines, in pixels of
 * its own row. The setters come first; the geometry is then computed afresh on each call from
 * templateLeft(), so a later shift moves the trace, the marks and the default name place together.
 * The column measures traceLine(), markLines(), nameBox() and valueBlockSize() to find free
 * places, hands these back through setNamePlace() and setValueRect(), and then calls paint() once
 * per layer.
 */
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"

#include "app/report/ReportDrawing.h"
#include "app/report/UIReportBaseObject.h"
#include "app/settings/UnitFormatter.h"
#include "ecgtools/review/zkTextAttributes.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvana {

namespace {

// The lead names and values; the beat's ink, 1f3b4d, stands apart from it.
const char* const kTextInk = "294559";

} // namespace

UIReportSampleCardiacBottomSTCellView::UIReportSampleCardiacBottomSTCellView(const QSizeF& size, uint32_t stUnit)
    : size_(size)
    , stUnit_(stUnit)
    , uvUnit_(UnitFormatter::stUnitString(stUnit))
    , slopeUnit_(UnitFormatter::stSlopeUnitString(stUnit))
{
}

// The formatter gets a thousandth of the number given here: 150 is passed on as 0.15.
void UIReportSampleCardiacBottomSTCellView::setUv(float uv)
{
    uvText_ = UnitFormatter::stValueText(uv / 1000.0f, stUnit_);
}

void UIReportSampleCardiacBottomSTCellView::setSlope(float slope)
{
    slopeText_ = UnitFormatter::stSlopeValueText(slope, stUnit_);
}

// The test is written as !(rate_ > 0) so that a NaN rate is refused along with zero; sampleStep()
// divides by the rate. 250 samples at 250 per second are 295.275 px wide, so in a row of 600 px
// with a shift of -20 they start at 132.36.
std::optional<float> UIReportSampleCardiacBottomSTCellView::templateLeft() const
{
    if (!(rate_ > 0) || template_.isEmpty())
        return std::nullopt;
    return (float(size_.width()) - templateWidth()) * 0.5f + shift_;
}

float UIReportSampleCardiacBottomSTCellView::nameX() const
{
    const std::optional<float> x0 = templateLeft();
    return x0 ? std::max(0.0f, *x0) : 10.0f;
}

// Z and J are sample indexes and scale with the rate, but the third mark lies a number of
// milliseconds after J and does not: 80 ms is 23.6 px, or 2 mm, whatever the rate.
QList<float> UIReportSampleCardiacBottomSTCellView::markXs() const
{
    const std::optional<float> x0 = templateLeft();
    if (!x0)
        return {};
    const float s = sampleStep();
    return {*x0 + float(z_) * s, *x0 + float(j_) * s, *x0 + float(j_) * s + float(jms_) * kPixelsPerSecond / 1000.0f};
}

QPolygonF UIReportSampleCardiacBottomSTCellView::traceLine() const
{
    QPolygonF beat;
    const std::optional<float> x0 = templateLeft();
    if (!x0)
        return beat;
    const float y0 = baseline();
    const float pixelsPerMv = kMillimetresPerMv * UIReportBaseObject::kPixelsPerMm;
    // y grows downwards, so a positive sample is subtracted from the baseline: 500 is 0.5 mV and
    // lands 5 mm above the middle of the row.
    for (qsizetype i = 0; i < template_.size(); ++i)
        beat << QPointF(*x0 + float(i) * sampleStep(), y0 - float(template_[i]) / 1000.0f * pixelsPerMv);
    return beat;
}

QList<QLineF> UIReportSampleCardiacBottomSTCellView::markLines() const
{
    QList<QLineF> lines;
    const float y0 = baseline();
    for (float x : markXs())
        lines.append(QLineF(x, y0 - kMarkHalfHeight, x, y0 + kMarkHalfHeight));
    return lines;
}

// Reaches from the name's place to the row's right edge. paintName() and nameBox() both start from
// it, which keeps the measured box where the text is drawn.
QRectF UIReportSampleCardiacBottomSTCellView::nameRect() const
{
    const QPointF place = namePlace_.value_or(QPointF(nameX(), 10));
    return QRectF(place, QSizeF(size_.width() - place.x(), 40));
}

QRectF UIReportSampleCardiacBottomSTCellView::nameBox() const
{
    // As the name is drawn: its text's box and a pixel around it.
    return QFontMetricsF(nameFont())
        .boundingRect(nameRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Tolvane::leadName(lead_))
        .adjusted(-1, -1, 1, 1);
}

// Needs the level and slope set first, since their texts decide the width. paintValues() splits
// the block back into the same parts, so font, gap and widths must stay alike in both. Values 70
// and 52 px wide with units 40 and 61 px wide need 70 + 8 + 61 = 139 px.
QSizeF UIReportSampleCardiacBottomSTCellView::valueBlockSize() const
{
    const QFontMetricsF metrics(valueFont());
    const auto wider = [&](const QString& a, const QString& b) {
        return std::max(metrics.horizontalAdvance(a), metrics.horizontalAdvance(b));
    };
    return QSizeF(wider(uvText_, slopeText_) + kValueUnitGap + wider(uvUnit_, slopeUnit_), 2 * kValueLineHeight);
}

void UIReportSampleCardiacBottomSTCellView::paint(QPainter& painter, Layer layer, const QRectF& paper) const
{
    switch (layer) {
    case Layer::Marks: paintMarks(painter); break;
    case Layer::Name: paintName(painter); break;
    case Layer::Beat:
        ReportDrawing::strokeWhole(painter, traceLine(), ReportDrawing::hex("1f3b4d"), kTracePen, paper);
        break;
    case Layer::Values: paintValues(painter); break;
    }
}

void UIReportSampleCardiacBottomSTCellView::paintMarks(QPainter& painter) const
{
    QPainterPath marks;
    for (const QLineF& line : markLines()) {
        marks.moveTo(line.p1());
        marks.lineTo(line.p2());
    }
    ReportDrawing::stroke(painter, marks, ReportDrawing::hex("1d2023"), 1);
}

// On a white box, as on the ECG pages, so that no grid line runs through it.
void UIReportSampleCardiacBottomSTCellView::paintName(QPainter& painter) const
{
    if (showLeadName_)
        zkTextAttributes(nameFont(), ReportDrawing::hex(kTextInk), Qt::AlignLeft, Qt::white)
            .draw(painter, nameRect(), Tolvane::leadName(lead_));
}

// Values right-aligned over units left-aligned, so that the two lines line up at the unit.
void UIReportSampleCardiacBottomSTCellView::paintValues(QPainter& painter) const
{
    const QColor color = ReportDrawing::hex(kTextInk);
    const QFont font = valueFont();
    const QFontMetricsF metrics(font);
    const qreal unitWidth = std::max(metrics.horizontalAdvance(uvUnit_), metrics.horizontalAdvance(slopeUnit_));
    // Empty until setValueRect() is called, so the column has to place the values before it paints
    // this layer.
    const QRectF& block = valueRect_;
    // On white, as the lead name: a minus sign on a grid line would read as a plus.
    painter.fillRect(block, Qt::white);
    // What the gap and the wider unit leave: a block of 139 px with a 61 px unit gives 139 - 8 -
    // 61 = 70 px for the values, and the units start 78 px in.
    const qreal valueWidth = block.width() - kValueUnitGap - unitWidth;
    const qreal unitX = block.right() - unitWidth;
    const QString lines[2][2] = {{uvText_, uvUnit_}, {slopeText_, slopeUnit_}};
    for (int k = 0; k < 2; ++k) {
        const qreal y = block.y() + k * kValueLineHeight;
        ReportDrawing::label(painter, QRectF(block.x(), y, valueWidth, kValueLineHeight), font, color, Qt::AlignRight,
                             lines[k][0]);
        ReportDrawing::label(painter, QRectF(unitX, y, unitWidth + 1, kValueLineHeight), font, color, Qt::AlignLeft,
                             lines[k][1]);
    }
}

// Measuring and painting both take the font from here; a size changed in only one of them would
// make the block too small or too large for its text.
QFont UIReportSampleCardiacBottomSTCellView::valueFont()
{
    return ReportDrawing::font("PingFangSC-Regular", 26);
}

QFont UIReportSampleCardiacBottomSTCellView::nameFont()
{
    return ReportDrawing::font("PingFangSC-Regular", 30);
}

} // namespace corvana
