/*
 * Draws one row with a name on the left and a state mark on the right. setState() either runs a
 * repaint timer, whose ticks turn the spokes painted by paintEvent(), or stops it and shows a
 * picture in a label. Both marks use the rectangle from accessoryFrame(), so one replaces the
 * other in place.
 */
#include "app/control/UIDeviceCheckTableViewCell.h"

#include "app/control/ControlIcons.h"
#include "app/control/DeviceCheck.h"

#include <QLabel>
#include <QPainter>

namespace corvana {

namespace {

// Twelve spokes at 100 ms a step make one turn in 1.2 s.
constexpr int kBusyMs = 100;
constexpr int kBusySpokes = 12;

} // namespace

UIDeviceCheckTableViewCell::UIDeviceCheckTableViewCell(const QString& reuseIdentifier, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    setObjectName(reuseIdentifier);
    nameLabel_ = new QLabel(this);
    QFont font = nameLabel_->font();
    font.setPixelSize(qRound(34 * scale));
    nameLabel_->setFont(font);
    stateImageView_ = new QLabel(this);
    stateImageView_->hide();
    setMinimumHeight(qRound(120 * scale));
}

void UIDeviceCheckTableViewCell::setDeviceName(const QString& name)
{
    deviceName_ = name;
    nameLabel_->setText(name);
}

void UIDeviceCheckTableViewCell::setBgColor(const QColor& color)
{
    bgColor_ = color;
    update();
}

void UIDeviceCheckTableViewCell::setState(int state)
{
    state_ = state;
    const int side = qRound(80 * scale_);
    if (state == DeviceCheck::Checking) {
        stateImageView_->hide();
        // Timer ids from startTimer() are not zero, so 0 stands for no timer. A repeated Checking
        // keeps the running one instead of starting a second whose id would overwrite the first.
        if (!busyTimer_)
            busyTimer_ = startTimer(kBusyMs);
        update();
        return;
    }
    if (state < DeviceCheck::Passed || state > DeviceCheck::NotSetUp)
        return;
    if (busyTimer_) {
        killTimer(busyTimer_);
        busyTimer_ = 0;
    }
    const QPixmap picture = state == DeviceCheck::Passed   ? ControlIcons::passed(side)
                            : state == DeviceCheck::Failed ? ControlIcons::failed(side)
                                                           : ControlIcons::unset(side);
    stateImageView_->setPixmap(picture);
    stateImageView_->show();
    update();
}

void UIDeviceCheckTableViewCell::timerEvent(QTimerEvent*)
{
    busyStep_ = (busyStep_ + 1) % kBusySpokes;
    update();
}

QRectF UIDeviceCheckTableViewCell::accessoryFrame() const
{
    const qreal s = scale_;
    // An 80 square, 30 in from the right edge and centred in height: a row of 580 x 120 at scale 1
    // gives x 470, y 20.
    return QRectF(width() - 110 * s, (height() - 80 * s) / 2, 80 * s, 80 * s);
}

void UIDeviceCheckTableViewCell::resizeEvent(QResizeEvent*)
{
    nameLabel_->setGeometry(QRectF(30 * scale_, 0, width() / 2.0, height()).toRect());
    stateImageView_->setGeometry(accessoryFrame().toRect());
}

void UIDeviceCheckTableViewCell::paintEvent(QPaintEvent*)
{
    const qreal s = scale_;
    const QRectF accessory = accessoryFrame();
    QPainter painter(this);
    painter.fillRect(rect(), bgColor_);
    if (state_ != DeviceCheck::Checking)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(accessory.center());
    for (int i = 0; i < kBusySpokes; ++i) {
        QColor spoke(0x70, 0x78, 0x80);
        // Opacity climbs from 0.2 to about 0.93 around the ring. At step 0 spoke 11 is the
        // strongest, at step 1 spoke 10, so the mark appears to turn.
        spoke.setAlphaF(0.2 + 0.8 * ((i + busyStep_) % kBusySpokes) / qreal(kBusySpokes));
        painter.setPen(QPen(spoke, 4 * s, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -10 * s), QPointF(0, -18 * s));
        // The rotation adds up about the centre set by translate(), 30 degrees a spoke, so the
        // same line is drawn each time.
        painter.rotate(360.0 / kBusySpokes);
    }
}

} // namespace corvana
