#include "app/control/DoubleTapButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace corvana {

namespace {

const QColor kArmedRing(0xF5, 0xA6, 0x23);
const QColor kHintBackground(0x9E, 0x1F, 0x1F);
// Time to read the hint and press again: the double-click interval (about 0.4 s) is gone
// before the hint is read.
constexpr int kArmedMs = 3000;

} // namespace

DoubleTapButton::DoubleTapButton(const QString& hint, QWidget* parent)
    : QPushButton(parent)
    , hint_(new QLabel(hint, this, Qt::ToolTip | Qt::FramelessWindowHint))
{
    hint_->setAttribute(Qt::WA_ShowWithoutActivating);
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint_->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; padding: 2px 6px; }")
                             .arg(kHintBackground.name()));
    armTimer_.setSingleShot(true);
    connect(&armTimer_, &QTimer::timeout, this, &DoubleTapButton::disarm);
}

void DoubleTapButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    stoppedByLastPress_ = armed();
    if (stoppedByLastPress_)
        confirm();
    else
        arm();
}

void DoubleTapButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A double click is two presses: the second one stopped already when its press came first.
    if (!std::exchange(stoppedByLastPress_, false))
        confirm();
}

void DoubleTapButton::confirm()
{
    disarm();
    emit doubleTapped();
}

void DoubleTapButton::hideEvent(QHideEvent* event)
{
    disarm();
    QPushButton::hideEvent(event);
}

void DoubleTapButton::arm()
{
    armTimer_.start(kArmedMs);
    hint_->adjustSize();
    // Under the button, its right edge on the button's: the panel ends at the screen's right.
    const QPoint corner = mapToGlobal(QPoint(width(), height()));
    hint_->move(corner.x() - hint_->width(), corner.y() + 2);
    hint_->show();
    hint_->raise();
    update();
}

void DoubleTapButton::disarm()
{
    armTimer_.stop();
    hint_->hide();
    update();
}

void DoubleTapButton::paintEvent(QPaintEvent* event)
{
    if (!armed()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize side = iconSize().boundedTo(size());
    const QRect square(QPoint((width() - side.width()) / 2, (height() - side.height()) / 2), side);
    icon().paint(&painter, square, Qt::AlignCenter, QIcon::Active, QIcon::On);
    const qreal ringWidth = std::max(2.0, square.width() / 14.0);
    painter.setPen(QPen(kArmedRing, ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(square).adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
}

} // namespace corvana
