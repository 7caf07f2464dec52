#include "app/control/UITreadmillControlView.h"

#include "app/control/zkDeviceControllerView.h"
#include "ecgtools/util/LeadingNumber.h"

#include <QLabel>
#include <QPushButton>

namespace corvana {

namespace {

QString speedText(float kmh)
{
    return QString::asprintf("%.2fkm/h", kmh);
}

// With its decimal: a step by hand starts from the grade shown.
QString gradeText(float percent)
{
    return QString::asprintf("%.1f%%", percent);
}

} // namespace

UITreadmillControlView::UITreadmillControlView(zkDeviceControllerView& devices, TestSource currentTest, float scale,
                                               QWidget* parent)
    : ManualLoadPanel(devices, std::move(currentTest), scale, parent)
{
    QPushButton* up = nullptr;
    QPushButton* down = nullptr;
    speedLabel_ = addValueBox(0, 230, 36, QStringLiteral("12.7km/h"), speedText(25.5f), up, down);
    connect(up, &QPushButton::clicked, this, &UITreadmillControlView::quickenSpeedButtonAction);
    connect(down, &QPushButton::clicked, this, &UITreadmillControlView::slowenSpeedButtonAction);
    // Wide enough for a grade with its decimal beside the step buttons, clear of the stop button.
    slopeLabel_ = addValueBox(240, 180, 36, QStringLiteral("12%"), gradeText(25.5f), up, down);
    connect(up, &QPushButton::clicked, this, &UITreadmillControlView::quickenSlopeButtonAction);
    connect(down, &QPushButton::clicked, this, &UITreadmillControlView::slowenSlopeButtonAction);
    placeStopButton(450, QStringLiteral("Press STOP again to stop the treadmill"));
}

void UITreadmillControlView::setSpeed(float kmh)
{
    speed_ = kmh;
    if (followsDevice())
        speedLabel_->setText(speedText(kmh));
}

void UITreadmillControlView::setSlope(float percent)
{
    slope_ = percent;
    if (followsDevice())
        slopeLabel_->setText(gradeText(percent));
}

void UITreadmillControlView::beginOrder()
{
    if (orderPending())
        return;
    orderSpeed_ = float(LeadingNumber::of(speedLabel_->text()));
    orderGrade_ = float(LeadingNumber::of(slopeLabel_->text()));
}

void UITreadmillControlView::stepSpeed(int direction)
{
    if (!stepAllowed())
        return;
    beginOrder();
    orderSpeed_ = devices().limits().speed(orderSpeed_ + direction * devices().currentSpeedStep());
    showOrder();
}

void UITreadmillControlView::stepGrade(int direction)
{
    if (!stepAllowed())
        return;
    beginOrder();
    orderGrade_ = devices().limits().grade(orderGrade_ + direction * devices().currentGradeStep());
    showOrder();
}

void UITreadmillControlView::showOrder()
{
    speedLabel_->setText(speedText(orderSpeed_));
    slopeLabel_->setText(gradeText(orderGrade_));
    restartOrderTimer();
}

bool UITreadmillControlView::drivesDeviceKind(int64_t kind) const
{
    return kind == zkDeviceControllerView::kTreadmill;
}

void UITreadmillControlView::sendOrder()
{
    devices().letSpeed(orderSpeed_, orderGrade_, 0.0f);
}

void UITreadmillControlView::sendZero()
{
    devices().letSpeed(0.0f, 0.0f, 0.0f);
}

void UITreadmillControlView::showStopped()
{
    speedLabel_->setText(QStringLiteral("0.0km/h"));
    slopeLabel_->setText(gradeText(0.0f));
}

} // namespace corvana
