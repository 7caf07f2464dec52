/*
 * Lays out and paints what the stage blocks have in common. A subclass supplies the background
 * colour and the optional load profile, and fills the two labels, for which the static helpers
 * measure and shorten texts. Each change of size first refits the labels and then calls
 * frameChanged(), so a subclass can choose texts against the new width. Painting goes from back to
 * front: background, profile, dashed edges. The label, font and line measures are design values
 * multiplied by the scale given at construction.
 */
#include "app/monitor/StageBlockView.h"

#include "app/monitor/ViewLook.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace corvana {

namespace {

constexpr qreal kTextTop = 5;
constexpr qreal kTextHeight = 36;
constexpr qreal kTextRightMargin = 10;
constexpr qreal kFontSize = 30;
constexpr qreal kProfileWidth = 4;
constexpr qreal kDash = 8;
constexpr qreal kDashGap = 5;

QLabel* makeLine(QWidget* parent, float scale)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setFont(StandardFonts::regular(kFontSize * scale));
    label->setStyleSheet(QStringLiteral("color: #294559; background: transparent;"));
    // Mouse events pass through the text to the block beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

StageBlockView::StageBlockView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , nameLabel_(makeLine(this, scale))
    , metLabel_(makeLine(this, scale))
{
    setFrame(frame);
}

void StageBlockView::setFrame(const QRectF& frame)
{
    setGeometry(frame.toRect());
    // A hidden block hears of its size only when shown; its texts are fitted before that.
    layoutLines();
}

void StageBlockView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The labels get their new width before the subclass hears of the change, since text fitting
    // depends on it.
    layoutLines();
    frameChanged();
}

// Each line as tall as its font needs: the design height cut the descenders off.
void StageBlockView::layoutLines()
{
    // Right of the dashed left edge: a text that just fit its block began on the edge, which ran
    // through its first letter.
    const int left = qCeil(edgeWidth());
    // At scale 1 a block 200 px wide leaves 189 px for text: 1 px for the edge and 10 px of margin
    // come off. A very narrow block gets 0 rather than a negative width.
    const int lineWidth = qMax(0, int(width() - kTextRightMargin * scale_) - left);
    // Both labels share one font, so the height measured on the name line serves the METs line
    // too.
    const int lineHeightPx = qMax(int(kTextHeight * scale_), lineHeight(nameLabel_));
    nameLabel_->setGeometry(left, int(kTextTop * scale_), lineWidth, lineHeightPx);
    metLabel_->setGeometry(left, nameLabel_->geometry().bottom() + 1 + int(kTextTop * scale_), lineWidth,
                           lineHeightPx);
}

qreal StageBlockView::edgeWidth() const
{
    // Kept at 1 px or more so that the edges do not fade at scales below 1.
    return qMax<qreal>(1.0, scale_);
}

QList<QRect> StageBlockView::headerTextRects() const
{
    QList<QRect> rects;
    for (const QLabel* line : {nameLabel_, metLabel_}) {
        // Only the part of the text inside its label counts, and a line that shows nothing adds no
        // rectangle. The result is then moved from label to block coordinates.
        const QRect text = paintedTextRect(line) & line->rect();
        if (!text.isEmpty())
            rects.append(text.translated(line->pos()));
    }
    return rects;
}

qreal StageBlockView::textWidth(const QLabel* label, const QString& text)
{
    return QFontMetricsF(label->font()).horizontalAdvance(text);
}

QString StageBlockView::firstFitting(const QLabel* label, const QStringList& candidates)
{
    // The order decides, not the length, so callers list the preferred text first.
    for (const QString& candidate : candidates) {
        if (textFitsLabel(label, candidate))
            return candidate;
    }
    return {};
}

QString StageBlockView::metsOnlyText(float mets)
{
    return QString::asprintf("METs: %.0f", double(mets));
}

QString StageBlockView::afterFirstBlank(const QString& text)
{
    const qsizetype blank = text.indexOf(u' ');
    // Covers both no blank (-1) and a leading one (0). "Warm up" gives "up".
    return blank <= 0 ? QString() : text.mid(blank + 1);
}

QPolygonF StageBlockView::profileLine(qreal width, qreal height, float met1Pix, float fromMET, float toMET,
                                      float timeToTarget, float duration)
{
    // Reaching the target after 60 s of 180 s puts the bend at a third of the width. A duration of
    // 0 puts it at x 0, so the line rises straight up the left edge.
    const qreal share = duration > 0.0f ? qreal(timeToTarget) / qreal(duration) : 0.0;
    const qreal targetY = height - qreal(toMET * met1Pix);
    return QPolygonF({QPointF(0, height - qreal(fromMET * met1Pix)), QPointF(width * share, targetY),
                      QPointF(width, targetY)});
}

void StageBlockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    if (const auto line = profile()) {
        QPen pen(Tolvane::colorFromHEXString(QStringLiteral("b6e8e5")), kProfileWidth * scale_);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPolyline(*line);
    }
    paintEdges(painter);
}

void StageBlockView::paintBackground(QPainter& painter) const
{
    if (!gradualBg_) {
        painter.fillRect(rect(), backgroundColor());
        return;
    }
    // The gradient goes over this pale fill and deepens from left to right.
    painter.fillRect(rect(), Tolvane::colorFromHEXString(QStringLiteral("edf9f9")));
    QLinearGradient ramp(0, 0, width(), 0);
    ramp.setColorAt(0, Tolvane::colorFromHEXString(QStringLiteral("23a3a6"), 0.15f));
    ramp.setColorAt(1, Tolvane::colorFromHEXString(QStringLiteral("23a3a6"), 0.7f));
    painter.fillRect(rect(), ramp);
}

void StageBlockView::paintEdges(QPainter& painter) const
{
    QPen pen(Tolvane::colorFromHEXString(QStringLiteral("cfe3e3")), edgeWidth());
    pen.setCapStyle(Qt::RoundCap);
    const qreal unit = pen.widthF();
    // Qt counts dash lengths in pen widths, so the pixel lengths are divided by the width. At
    // scale 2 the dash is 16 px, or 8 units of a 2 px pen; at scale 0.5 it is 4 px, or 4 units of
    // the 1 px pen.
    pen.setDashPattern({kDash * scale_ / unit, kDashGap * scale_ / unit});
    painter.setPen(pen);
    painter.drawLine(QPointF(0, 0), QPointF(0, height()));
    // The right edge inside the block, where it can be seen.
    painter.drawLine(QPointF(width() - unit / 2, 0), QPointF(width() - unit / 2, height()));
}

} // namespace corvana
