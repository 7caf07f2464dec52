/*
 * Draws one pre-test phase as a filled block with a dashed left edge and its name at the top
 * right, and turns a press into a second of the phase.
 */
#include "app/monitor/PretestPhaseBlock.h"

#include "app/records/StaticLevel.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvana {

PretestPhaseBlock::PretestPhaseBlock(StaticLevel* level, const QString& name, float scale, QWidget* parent)
    : QWidget(parent)
    , level_(level)
    , name_(name)
    , scale_(scale)
{
}

void PretestPhaseBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Tolvane::colorFromHEXString(QStringLiteral("edf9f9")));
    QPen edge(Tolvane::colorFromHEXString(QStringLiteral("cfe3e3")), 1);
    // Dash lengths count in pen widths, here 1; the added 1 keeps them from vanishing at a small
    // scale.
    edge.setDashPattern({8.0 * scale_ + 1, 5.0 * scale_ + 1});
    painter.setPen(edge);
    painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
    painter.setPen(Tolvane::colorFromHEXString(QStringLiteral("294559")));
    painter.setFont(StandardFonts::regular(30 * scale_));
    painter.drawText(QRectF(0, 5 * scale_, width() - 10 * scale_, 36 * scale_), Qt::AlignRight | Qt::AlignTop, name_);
}

void PretestPhaseBlock::mousePressEvent(QMouseEvent* event)
{
    if (!tapHandler_ || width() <= 0 || !level_)
        return;
    // The press's share of the width, times the duration: x 50 of 150 in a 300-second level gives
    // second 100.
    tapHandler_(this, float(event->position().x() * qreal(level_->duration()) / width()));
}

} // namespace corvana
