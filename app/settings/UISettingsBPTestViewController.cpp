#include "app/settings/UISettingsBPTestViewController.h"

#include "app/settings/DeviceRoleBinding.h"
#include "app/settings/SettingsAlert.h"
#include "app/settings/SettingsLog.h"
#include "devices/StressECGDeviceManager.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardLabel.h"

namespace corvana {

namespace {

constexpr QSize kContentSize(500, 250);
constexpr qreal kBPRow = 100;
constexpr qreal kBPButtonsRow = 130;
constexpr qreal kSpO2Gap = 20;

} // namespace

UISettingsBPTestViewController::UISettingsBPTestViewController(float scale, StressECGDeviceManager& manager,
                                                               QWidget* parent)
    : UISettingsTestScreen(tr("BP Test"), kContentSize, scale, manager, parent)
{
    buildDeviceRows(QStringLiteral("SunTech"));
    buildBPControls(kBPRow, kBPButtonsRow);
    const qreal spo2Row = kBPButtonsRow + canvas(kButtonHeight) + kSpO2Gap;
    buildSpO2Controls(tr("SpO2:"), spo2Row);
    stateLabel_ = bottomLabel(tr("Port State: Unknown"));
    showIdle();
}

void UISettingsBPTestViewController::setPortname(const QString& port)
{
    portname_ = port;
    portLabel_->setText(port);
}

void UISettingsBPTestViewController::showIdle()
{
    bp_.start->setEnabled(true);
    for (QWidget* w : {bp_.stop, spo2_.start, spo2_.stop})
        w->setEnabled(false);
}

void UISettingsBPTestViewController::start_BP()
{
    // A fresh monitor driver for the port, hearing the screen before the port opens.
    if (!DeviceRoleBinding::bindAndOpen(manager(), portname_, PortTypeBP,
                                        [this](const auto& driver) { listenTo(driver); })) {
        qCWarning(lcSettings) << "open BP failed.";
        SettingsAlert::present(tr("Failed"), tr("open BP port failed."));
        return;
    }
    stateLabel_->setText(tr("Port: opend"));
    manager().startBPWithIsPeripheral(true);
    bp_.start->setEnabled(false);
    bp_.take->setEnabled(true);
    bp_.stop->setEnabled(true);
    spo2_.start->setEnabled(includeSpO2_);
    spo2_.stop->setEnabled(false);
}

void UISettingsBPTestViewController::stop_BP()
{
    requestOf(PortTypeBP, VitalRequest::BreakBP);
    showIdle();
}

void UISettingsBPTestViewController::request_BP()
{
    requestOf(PortTypeBP, VitalRequest::LastBP);
    bp_.take->setEnabled(false);
}

void UISettingsBPTestViewController::stopBeforeClosing()
{
    if (bp_.stop->isEnabled())
        stop_BP();
}

void UISettingsBPTestViewController::onReceivedBPWithSysBP(float sysMmHg, float diaMmHg, int)
{
    bp_.take->setEnabled(true);
    bp_.result->setText(bloodPressureText(sysMmHg, diaMmHg));
}

void UISettingsBPTestViewController::onReceivedSpO2WithSpO2(float spo2Percent, int)
{
    spo2_.result->setText(spO2Text(spo2Percent));
}

void UISettingsBPTestViewController::portWasOpened()
{
    stateLabel_->setText(tr("Port: opend"));
}

void UISettingsBPTestViewController::portWasRemovedFromSystem()
{
    showIdle();
    stateLabel_->setText(tr("Port: removed."));
}

} // namespace corvana
