/*
 * Paints one ST value as a rounded bar with a vertical gradient; the sign of the value decides
 * which end gets which colour.
 */
#include "app/stview/UISTCellView.h"

#include "app/settings/zkStressTestGlobal.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace corvana {

UISTCellView::UISTCellView(float scale, QWidget* parent)
    : QWidget(parent)
    , radius_(9 * scale)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void UISTCellView::setStValue(float mv)
{
    stValue_ = mv;
    if (mv >= -10)
        update();
}

QColor UISTCellView::topColor() const
{
    // A bar of zero or more stands on the zero line, so its far end is the top; a negative one
    // hangs from it, so its top lies at the zero line and takes the band colour.
    return stValue_ >= 0 ? zkStressTestGlobal::stColor(stValue_) : zkStressTestGlobal::stToColor(stValue_);
}

QColor UISTCellView::bottomColor() const
{
    return stValue_ >= 0 ? zkStressTestGlobal::stToColor(stValue_) : zkStressTestGlobal::stColor(stValue_);
}

void UISTCellView::paintEvent(QPaintEvent*)
{
    if (stValue_ < -10)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, topColor());
    gradient.setColorAt(1, bottomColor());
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.fillPath(outline, gradient);
}

} // namespace corvana
