#include "app/settings/UISettingsSpO2TestViewController.h"

#include "app/settings/DeviceRoleBinding.h"
#include "app/settings/SettingsLog.h"
#include "devices/StressECGDeviceManager.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/util/Tolvane.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>

namespace corvana {

namespace {

constexpr QSize kContentSize(500, 150);
constexpr qreal kResultRow = 100;
constexpr qreal kStatusWidth = 100;
constexpr qreal kStatusHeight = 14;
constexpr qreal kStatusTextSize = 12;

} // namespace

UISettingsSpO2TestViewController::UISettingsSpO2TestViewController(float scale, StressECGDeviceManager& manager,
                                                                   QWidget* parent)
    : UISettingsTestScreen(tr("SpO2 Device Test"), kContentSize, scale, manager, parent)
{
    buildDeviceRows(QStringLiteral("SpO2"));
    buildSpO2Controls(tr("SpO2 Result:"), kResultRow);
    // On the result row, at the left edge of Stop SpO2 as first laid out.
    statusLabel_ = new QLabel(tr("Status"), contentView());
    statusLabel_->setGeometry(spo2_.stop->x(), qRound(pt(kResultRow)), qRound(pt(kStatusWidth)),
                              qRound(pt(kStatusHeight)));
    statusLabel_->setFont(StandardFonts::regular(pt(kStatusTextSize)));
    statusLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    showRunning(false);
}

void UISettingsSpO2TestViewController::showEvent(QShowEvent* event)
{
    deviceNameLabel_->setText(name_);
    portLabel_->setText(port_);
    UISettingsTestScreen::showEvent(event);
}

void UISettingsSpO2TestViewController::showRunning(bool running)
{
    spo2_.start->setEnabled(!running);
    spo2_.stop->setEnabled(running);
}

void UISettingsSpO2TestViewController::start_SpO2()
{
    if (!DeviceRoleBinding::selectModel(manager(), name_, PortTypeSpO2)) {
        qCWarning(lcSettings) << "getSelectedWithDevice result is nil.";
        Tolvane::alertWith(tr("SpO2 device init failed."));
        return;
    }
    // The sensor hears the screen before its port opens, whose notice comes at once.
    if (!DeviceRoleBinding::bindAndOpen(manager(), port_, PortTypeSpO2,
                                        [this](const auto& driver) { listenTo(driver); })) {
        Tolvane::alertWith(tr("Open name:%1 port:%2 failed.").arg(name_, port_));
        return;
    }
    manager().startSpO2WithType(PortTypeSpO2);
    showRunning(true);
}

void UISettingsSpO2TestViewController::stop_SpO2()
{
    manager().stopSpO2WithType(PortTypeSpO2);
    statusLabel_->setText(tr("disable."));
    showRunning(false);
}

void UISettingsSpO2TestViewController::stopBeforeClosing()
{
    if (spo2_.stop->isEnabled())
        stop_SpO2();
}

void UISettingsSpO2TestViewController::onReceivedSpO2WithSpO2(float spo2Percent, int)
{
    if (spo2Percent < 0.0f)
        return;
    const QLocale locale;
    const QString at = locale.toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    spo2_.result->setText(QString::asprintf("%.1f%% at ", double(spo2Percent)) + at);
    statusLabel_->setText(tr("connected."));
}

void UISettingsSpO2TestViewController::portWasRemovedFromSystem()
{
    showRunning(false);
    statusLabel_->setText(tr("removed."));
}

} // namespace corvana
