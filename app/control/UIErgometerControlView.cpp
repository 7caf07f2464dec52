/*
 * Supplies the power side of a manual load panel: it formats watts, steps them by hand and sends
 * them through the device controller. A step changes the label at once and restarts the order
 * timer of the base class, which holds the rules on when stepping is allowed and when the label
 * follows the device.
 */
#include "app/control/UIErgometerControlView.h"

#include "app/control/zkDeviceControllerView.h"
#include "ecgtools/util/LeadingNumber.h"

#include <QLabel>
#include <QPushButton>

namespace corvana {

namespace {

QString powerText(float watts)
{
    return QString::asprintf("%.0fW", watts);
}

} // namespace

UIErgometerControlView::UIErgometerControlView(zkDeviceControllerView& devices, TestSource currentTest, float scale,
                                               QWidget* parent)
    : ManualLoadPanel(devices, std::move(currentTest), scale, parent)
{
    QPushButton* up = nullptr;
    QPushButton* down = nullptr;
    powerLabel_ = addValueBox(0, 172, 42, QStringLiteral("150W"), powerText(999.0f), up, down);
    connect(up, &QPushButton::clicked, this, &UIErgometerControlView::quickenPowerButtonAction);
    connect(down, &QPushButton::clicked, this, &UIErgometerControlView::slowenPowerButtonAction);
    placeStopButton(202, QStringLiteral("Press STOP again to stop the ergometer"));
}

void UIErgometerControlView::setPower(float watts)
{
    power_ = watts;
    // The reported value is kept in any case, but it must not overwrite a label that is not
    // following the device.
    if (followsDevice())
        powerLabel_->setText(powerText(watts));
}

void UIErgometerControlView::stepPower(int direction)
{
    if (!stepAllowed())
        return;
    // Quick presses add up on the pending order: 150W gives 151, then 152, limits permitting.
    // Without one the label is the base, since it can differ from power_.
    const float from = orderPending() ? orderPower_ : float(LeadingNumber::of(powerLabel_->text()));
    orderPower_ = devices().limits().power(from + direction * kPowerStepW);
    powerLabel_->setText(powerText(orderPower_));
    restartOrderTimer();
}

// Tests without a device kind are driven like an ergometer, as the device controller does.
bool UIErgometerControlView::drivesDeviceKind(int64_t kind) const
{
    return kind != zkDeviceControllerView::kTreadmill;
}

void UIErgometerControlView::sendOrder()
{
    devices().letPower(orderPower_, 0.0f);
}

void UIErgometerControlView::sendZero()
{
    devices().letPower(0.0f, 0.0f);
}

void UIErgometerControlView::showStopped()
{
    // With no order pending, the next step by hand counts from this 0, while power_ keeps the last
    // reported value.
    powerLabel_->setText(QStringLiteral("0W"));
}

} // namespace corvana
