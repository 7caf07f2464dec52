#include "app/settings/UISettingsDeviceTestViewController.h"

#include "app/settings/DeviceLoadInput.h"
#include "app/settings/DeviceRoleBinding.h"
#include "app/settings/SettingsAlert.h"
#include "app/settings/SettingsLog.h"
#include "devices/StressECGDeviceManager.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/util/Tolvane.h"

#include <QMessageBox>
#include <QTimer>

namespace corvana {

namespace {

constexpr QSize kContentSize(500, 450);
// Rows (points).
constexpr qreal kLoadRow = 100;
constexpr qreal kMetsRow = 150;
constexpr qreal kVO2Row = 180;
constexpr qreal kBPRow = 230;
constexpr qreal kBPButtonsRow = 260;
constexpr qreal kSpO2Gap = 30;
constexpr qreal kGap = 10;
constexpr qreal kSlopeCaptionWidth = 80;
constexpr qreal kReceivedWidth = 100;
// Button centres (points).
constexpr qreal kStartCentre = 350;
constexpr qreal kStopCentre = 420;
constexpr qreal kSendCentre = 420;
// Check sits this far (design canvas) below Start.
constexpr qreal kCheckGap = 3;
constexpr qreal kInputWidth = 180;
constexpr qreal kInputHeight = 60;

constexpr int kTreadmill = 1;

} // namespace

UISettingsDeviceTestViewController::UISettingsDeviceTestViewController(float scale, StressECGDeviceManager& manager,
                                                                       QWidget* parent)
    : UISettingsTestScreen(tr("Device Test"), kContentSize, scale, manager, parent)
{
    buildRunButtons();
    buildPowerRow();
    buildSpeedRow();
    caption(kMetsRow, tr("Mets:"));
    caption(kVO2Row, tr("VO2:"));
    buildBPControls(kBPRow, kBPButtonsRow);
    const qreal spo2Row = kBPButtonsRow + canvas(kButtonHeight) + kSpO2Gap;
    buildSpO2Controls(tr("SpO2:"), spo2Row);
    stateLabel_ = bottomLabel(tr("Port State: Unknown"));

    connect(checkDeviceButton_, &QAbstractButton::clicked, this, [this] { check_Device(); });
    connect(startDeviceButton_, &QAbstractButton::clicked, this, [this] { start_Device(); });
    connect(stopDeviceButton_, &QAbstractButton::clicked, this, [this] { stop_Device(); });
    connect(powerSendButton_, &QAbstractButton::clicked, this, [this] { send_power(); });
    connect(speedSendButton_, &QAbstractButton::clicked, this, [this] { send_speed(); });
}

void UISettingsDeviceTestViewController::buildRunButtons()
{
    buildDeviceRows(QString());
    startDeviceButton_ = button(tr("Start"), kDeviceRow);
    stopDeviceButton_ = button(tr("Stop"), kDeviceRow);
    stopDeviceButton_->setEnabled(false);
    checkDeviceButton_ = button(tr("Check"), kDeviceRow + canvas(kButtonHeight + kCheckGap));
}

UIStandardInputTextField* UISettingsDeviceTestViewController::input(qreal x, qreal y, const char* pattern,
                                                                    const QString& help, const QString& placeholder)
{
    auto* field = new UIStandardInputTextField(QRectF(pt(x), pt(y), kInputWidth * scale(), kInputHeight * scale()),
                                               scale(), contentView());
    field->setRegex(QString::fromLatin1(pattern));
    field->setHelpString(help);
    field->setPlaceholderText(placeholder);
    return field;
}

void UISettingsDeviceTestViewController::buildPowerRow()
{
    powerLabel_ = caption(kLoadRow, tr("Power:"));
    powerInput_ = input(kValueLeft, kLoadRow, DeviceLoadInput::kPower.pattern, tr("Power from 0 to 199 W"),
                        QStringLiteral("0-199(W)"));
    powerInput_->setStyle(1);
    powerSendButton_ = button(tr("Send Power"), kLoadRow, kSendButtonWidth);
    powerSendButton_->setEnabled(false);
    const qreal below = kLoadRow + canvas(kInputHeight);
    receivedPowerLabel_ = caption(below, QStringLiteral("--"), kValueLeft, kReceivedWidth);
    receivedRPMLabel_ = caption(below, QStringLiteral("--"), kValueLeft + kReceivedWidth + kGap, kReceivedWidth);
    for (UIStandardLabel* label : {receivedPowerLabel_, receivedRPMLabel_})
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void UISettingsDeviceTestViewController::buildSpeedRow()
{
    speedLabel_ = caption(kLoadRow, tr("Speed:"));
    speedInput_ = input(kValueLeft, kLoadRow, DeviceLoadInput::kSpeed.pattern, tr("Speed from 0.0 to 29.9 km/h"),
                        QStringLiteral("0.0 km/h"));
    const qreal slopeCaptionLeft = kValueLeft + canvas(kInputWidth) + kGap;
    slopeLabel_ = caption(kLoadRow, tr("Slope:"), slopeCaptionLeft, kSlopeCaptionWidth);
    const qreal slopeLeft = slopeCaptionLeft + kSlopeCaptionWidth + kGap;
    slopeInput_ = input(slopeLeft, kLoadRow, DeviceLoadInput::kSlope.pattern, tr("Slope from 0% to 25%"),
                        QStringLiteral("0-25"));
    speedSendButton_ = button(tr("Send Speed & Slope"), kLoadRow, kSendButtonWidth);
    speedSendButton_->setEnabled(false);
    const qreal below = kLoadRow + canvas(kInputHeight);
    receivedSpeedLabel_ = caption(below, QStringLiteral("--"), kValueLeft, kReceivedWidth);
    receivedSlopeLabel_ = caption(below, QStringLiteral("--"), slopeLeft, kReceivedWidth);
    for (UIStandardLabel* label : {receivedSpeedLabel_, receivedSlopeLabel_})
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QList<QWidget*> UISettingsDeviceTestViewController::powerRow() const
{
    return {powerLabel_, powerInput_, receivedPowerLabel_, receivedRPMLabel_, powerSendButton_};
}

QList<QWidget*> UISettingsDeviceTestViewController::speedRow() const
{
    return {speedLabel_, speedInput_, receivedSpeedLabel_, slopeLabel_, slopeInput_, receivedSlopeLabel_,
            speedSendButton_};
}

void UISettingsDeviceTestViewController::placeButtons()
{
    deviceNameLabel_->setText(deviceName_);
    portLabel_->setText(devicePort_);
    centreAt(startDeviceButton_, kStartCentre);
    centreAt(checkDeviceButton_, kStartCentre);
    centreAt(stopDeviceButton_, kStopCentre);
    centreAt(powerSendButton_, kSendCentre);
    centreAt(speedSendButton_, kSendCentre);
    UISettingsTestScreen::placeButtons();
}

void UISettingsDeviceTestViewController::showEvent(QShowEvent* event)
{
    refreshAvailableItems();
    UISettingsTestScreen::showEvent(event);
}

void UISettingsDeviceTestViewController::refreshAvailableItems()
{
    deviceNameLabel_->setText(deviceName_);
    portLabel_->setText(devicePort_);
    const bool treadmill = device_ && device_->Treadmill_or_Ergometer() == kTreadmill;
    qCInfo(lcSettings) << (treadmill ? "Current device type is Treadmill." : "Current device type is Ergometer.");
    for (QWidget* w : speedRow())
        w->setVisible(treadmill);
    for (QWidget* w : powerRow())
        w->setVisible(!treadmill);
    for (QWidget* w : {static_cast<QWidget*>(spo2_.result), static_cast<QWidget*>(spo2_.start),
                       static_cast<QWidget*>(spo2_.stop)})
        w->setEnabled(isSpO2_);
    for (QWidget* w : {static_cast<QWidget*>(bp_.result), static_cast<QWidget*>(bp_.start),
                       static_cast<QWidget*>(bp_.stop), static_cast<QWidget*>(bp_.take),
                       static_cast<QWidget*>(bp_.clear)})
        w->setEnabled(isSelBP_);
}

void UISettingsDeviceTestViewController::listenToDevice()
{
    listenTo(manager().currentDevice());
}

// The driver hears the screen before the port opens, whose notice comes at once.
bool UISettingsDeviceTestViewController::openDevice()
{
    const bool opened = DeviceRoleBinding::bindAndOpen(manager(), devicePort_, PortTypeDevice,
                                                       [this](const auto& driver) { listenTo(driver); });
    opened_ = opened_ || opened;
    return opened;
}

void UISettingsDeviceTestViewController::check_Device()
{
    device_ = DeviceRoleBinding::selectModel(manager(), deviceName_, PortTypeDevice);
    if (!device_) {
        Tolvane::alertWith(tr("Device init Failed"));
        return;
    }
    if (!openDevice()) {
        Tolvane::alertWith(tr("Device open port failed."));
        return;
    }
    manager().deviceState();
    checkingAlert_ = SettingsAlert::present(tr("Checking"), QString(), tr("Cancel"), [this] { stop_Device(); });
}

void UISettingsDeviceTestViewController::start_Device()
{
    manager().getPortWithIsSpO2(true);
    device_ = DeviceRoleBinding::selectModel(manager(), deviceName_, PortTypeDevice);
    if (!device_) {
        SettingsAlert::present(tr("Device Failed"), tr("can NOT found device."));
        return;
    }
    refreshAvailableItems();
    if (!openDevice()) {
        SettingsAlert::present(tr("Device Failed"), tr("open device port failed."));
        return;
    }
    manager().startStressDevice();
    stopLoadRequests();
    requestSpeedTimer_ = new QTimer(this);
    connect(requestSpeedTimer_, &QTimer::timeout, this, [this] { manager().requestLoad(); });
    requestSpeedTimer_->start(kLoadRequestIntervalMs);
    manager().requestLoad();
    startDeviceButton_->setEnabled(false);
    for (QWidget* w : {stopDeviceButton_, speedSendButton_, powerSendButton_})
        w->setEnabled(true);
}

void UISettingsDeviceTestViewController::stopLoadRequests()
{
    delete requestSpeedTimer_;
    requestSpeedTimer_ = nullptr;
}

void UISettingsDeviceTestViewController::showIdle()
{
    startDeviceButton_->setEnabled(true);
    for (QWidget* w : {stopDeviceButton_, speedSendButton_, powerSendButton_})
        w->setEnabled(false);
}

void UISettingsDeviceTestViewController::stop_Device()
{
    listenToDevice();
    manager().stopStressDevice();
    stopLoadRequests();
    showIdle();
}

void UISettingsDeviceTestViewController::send_power()
{
    const auto power = DeviceLoadInput::parse(DeviceLoadInput::kPower, powerInput_->text());
    if (!power) {
        SettingsAlert::present(tr("invalied power"), tr("Power from 0 to 199 W"));
        return;
    }
    listenToDevice();
    manager().setLoadWithKmph_or_power(*power, 0.0f);
}

void UISettingsDeviceTestViewController::send_speed()
{
    const auto speed = DeviceLoadInput::parse(DeviceLoadInput::kSpeed, speedInput_->text());
    if (!speed) {
        SettingsAlert::present(tr("invalied speed"), tr("Speed from 0 to 29 km/h"));
        return;
    }
    const auto slope = DeviceLoadInput::parse(DeviceLoadInput::kSlope, slopeInput_->text());
    if (!slope) {
        SettingsAlert::present(tr("invalied slope"), tr("Slope from 0 %% to 39 %%"));
        return;
    }
    listenToDevice();
    manager().setLoadWithKmph_or_power(*speed, *slope);
    speedSendButton_->setEnabled(false);
}

void UISettingsDeviceTestViewController::stopBeforeClosing()
{
    if (checkingAlert_)
        checkingAlert_->close();
    if (opened_)
        stop_Device();
}

void UISettingsDeviceTestViewController::onReceivedTreadmillLoadWithSpeed(float speedKmh, float gradePercent)
{
    speedSendButton_->setEnabled(isRunning());
    receivedSpeedLabel_->setText(QString::asprintf("%.2f km/h", double(speedKmh)));
    receivedSlopeLabel_->setText(QString::asprintf("%.1f %%", double(gradePercent)));
}

void UISettingsDeviceTestViewController::onReceivedErgometerPowerWithPower(float powerW)
{
    receivedPowerLabel_->setText(QString::asprintf("%.0f W", double(powerW)));
}

void UISettingsDeviceTestViewController::onReceivedErgometerRpmWithRpm(float rpm)
{
    receivedRPMLabel_->setText(QString::asprintf("%.0f ", double(rpm)) + QStringLiteral("圈/分钟"));
}

void UISettingsDeviceTestViewController::onReceivedBPWithSysBP(float sysMmHg, float diaMmHg, int)
{
    bp_.result->setText(bloodPressureText(sysMmHg, diaMmHg));
}

void UISettingsDeviceTestViewController::onReceivedSpO2WithSpO2(float spo2Percent, int)
{
    spo2_.result->setText(spO2Text(spo2Percent));
}

void UISettingsDeviceTestViewController::portWasOpened()
{
    startDeviceButton_->setEnabled(!isRunning());
    stateLabel_->setText(tr("Port: opend"));
}

void UISettingsDeviceTestViewController::portWasRemovedFromSystem()
{
    stopLoadRequests();
    showIdle();
    stateLabel_->setText(tr("Port: removed."));
}

void UISettingsDeviceTestViewController::deviceIsReadyWithIsReady(bool isReady)
{
    if (!checkingAlert_ || !checkingAlert_->isVisible())
        return;
    checkingAlert_->close();
    stop_Device();
    Tolvane::alertWith(isReady ? tr("Device OK") : tr("Device Failed."));
}

} // namespace corvana
