#include "ecgtools/realtime/NSECGStandardView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace corvana {

namespace {

constexpr float kStripWidthMm = 5;
constexpr float kPulseStartMm = 1.5f;
constexpr float kPulseEndMm = 3.5f;
// Room each lead needs in 12x1 beside its pulse before labels and pulses thin out.
constexpr float kPulseMarginMm = 2;
constexpr float kLabelGap = 5;
constexpr float kLabelHeight = 18;
constexpr int kLabelFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
// Paper left clear around a name, in points, so a trace passing by does not touch its letters.
constexpr qreal kBoxPadding = 2;

constexpr qint64 kStandardByLayout = 0;
constexpr qint64 kStandardAlways = 1;
constexpr qint64 kStyle12x1 = 1;
constexpr qint64 kStyle6x2 = 2;
constexpr qint64 kStyle3x4 = 3;
constexpr qint64 kStyleLimb = 5;

} // namespace

NSECGStandardView::NSECGStandardView(QWidget* parent)
    : FloatFrameWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool NSECGStandardView::showsPulses(qint64 standardStyle, qint64 style, qsizetype leadCount)
{
    if (standardStyle == kStandardAlways)
        return true;
    if (standardStyle != kStandardByLayout)
        return false;
    if (style == kStyle12x1 || style == kStyle6x2 || style == kStyleLimb)
        return true;
    return style == kStyle3x4 && leadCount == 1;
}

void NSECGStandardView::setY_rate(float yRate)
{
    m_yRate = yRate;
    setRefresh();
}

void NSECGStandardView::setEcg_name_array(const QStringList& names)
{
    m_names = names;
    fitToLabels();
    setRefresh();
}

void NSECGStandardView::setPix_per_mm(float pixPerMm)
{
    m_pixPerMm = pixPerMm;
    fitToLabels();
    setRefresh();
}

void NSECGStandardView::setStandard_text_font(const QFont& font)
{
    m_textFont = font;
    fitToLabels();
}

void NSECGStandardView::setStrip(const QRectF& strip)
{
    m_strip = strip;
    fitToLabels();
}

void NSECGStandardView::fitToLabels()
{
    if (m_strip.isNull())
        return;
    // The height first: the names' places follow it.
    setFrameRect(m_strip);
    QRectF area = m_strip;
    for (const Label& label : drawing().labels)
        area.setRight(std::max(area.right(), m_strip.left() + label.box.right()));
    setFrameRect(area);
}

void NSECGStandardView::setLine_color(const QColor& color)
{
    m_lineColor = color;
    setRefresh();
}

void NSECGStandardView::setLine_width(float width)
{
    m_lineWidth = width;
    setRefresh();
}

float NSECGStandardView::middleFor(const QString& name) const
{
    const auto k = m_names.indexOf(name);
    if (k < 0)
        return 0;
    const float step = static_cast<float>(frameRect().height() / static_cast<double>(m_names.size() + 1));
    return step * static_cast<float>(k + 1);
}

bool NSECGStandardView::readyToDraw() const
{
    return m_lineWidth > 0 && m_pixPerMm > 0 && m_yRate > 0 && m_lineColor.isValid()
        && !m_names.isEmpty() && m_textFont && m_textColor.isValid();
}

bool NSECGStandardView::alternatesLeads() const
{
    // 12x1 only: when the strip is too short for every lead's pulse, every other lead is shown.
    if (m_standardStyle != kStandardByLayout || m_style != kStyle12x1)
        return false;
    const float heightMm = static_cast<float>(frameRect().height()) / m_pixPerMm;
    return (m_yRate + kPulseMarginMm) * static_cast<float>(m_names.size() + 1) > heightMm;
}

NSECGStandardView::Drawing NSECGStandardView::drawing() const
{
    Drawing d;
    if (!readyToDraw())
        return d;
    const float m = m_pixPerMm;
    const float pulseHeight = m_yRate * m;
    d.strokesPulses = showsPulses(m_standardStyle, m_style, m_names.size());
    const bool alternate = d.strokesPulses && alternatesLeads();
    const QFontMetricsF metrics(*m_textFont);
    for (qsizetype k = 0; k < m_names.size(); ++k) {
        if (alternate && k % 2 == 0)
            continue;
        const float y = middleFor(m_names[k]);
        const QRectF rect(0, y + kLabelGap, kStripWidthMm * m, kLabelHeight);
        const QRectF text = metrics.boundingRect(rect, kLabelFlags, m_names[k]);
        d.labels.append({rect, m_names[k], text.adjusted(-kBoxPadding, -kBoxPadding, kBoxPadding, kBoxPadding)});
        d.pulses.moveTo(0, y);
        d.pulses.lineTo(kPulseStartMm * m, y);
        d.pulses.lineTo(kPulseStartMm * m, y - pulseHeight);
        d.pulses.lineTo(kPulseEndMm * m, y - pulseHeight);
        d.pulses.lineTo(kPulseEndMm * m, y);
        d.pulses.lineTo(kStripWidthMm * m, y);
    }
    return d;
}

void NSECGStandardView::paintEvent(QPaintEvent*)
{
    const Drawing d = drawing();
    if (d.labels.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    alignToFrame(painter);
    painter.setFont(*m_textFont);
    painter.setPen(m_textColor);
    for (const Label& label : d.labels) {
        if (m_paperColor.isValid())
            painter.fillRect(label.box, m_paperColor);
        painter.drawText(label.rect, kLabelFlags, label.text);
    }
    if (d.strokesPulses) {
        QPen pen(m_lineColor, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(d.pulses, pen);
    }
}

} // namespace corvana
