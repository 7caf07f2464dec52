/*
 * Paints the title picture over its whole area and turns a press held for kLongPressMs into one
 * handler call, through a single-shot timer that a press starts and a release stops.
 */
#include "app/shell/UITitleBandView.h"

#include "app/shell/ShellPictures.h"

#include <QPainter>

namespace corvana {

UITitleBandView::UITitleBandView(QWidget* parent)
    : QWidget(parent)
{
    press_.setSingleShot(true);
    press_.setInterval(kLongPressMs);
    connect(&press_, &QTimer::timeout, this, [this] {
        if (longPressHandler_)
            longPressHandler_();
    });
}

void UITitleBandView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), ShellPictures::picture(QStringLiteral("top_bg"), size()));
}

void UITitleBandView::mousePressEvent(QMouseEvent*)
{
    press_.start();
}

void UITitleBandView::mouseReleaseEvent(QMouseEvent*)
{
    // Stopping a timer that has already fired does nothing.
    press_.stop();
}

} // namespace corvana
