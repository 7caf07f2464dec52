#pragma once

#include "app/settings/UISettingsTestScreen.h"

#include <QString>

class QLabel;

namespace corvana {

// The "SpO2 Device Test" screen: selects the separate SpO2 sensor's model, binds and opens
// its port, and shows each reading with the time it arrived. Start refuses, with an alert, a
// model the device manager does not list and a port it does not hold; the sensor reports to
// this screen until it closes.
// Main thread only.
class UISettingsSpO2TestViewController : public UISettingsTestScreen
{
    Q_OBJECT
public:
    UISettingsSpO2TestViewController(float scale, StressECGDeviceManager& manager, QWidget* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    QString port() const { return port_; }
    void setPort(const QString& port) { port_ = port; }

    void start_SpO2() override;
    void stop_SpO2() override;

    void onReceivedSpO2WithSpO2(float spo2Percent, int status) override;
    void portWasRemovedFromSystem() override;

    QLabel* statusLabel() const { return statusLabel_; }

protected:
    void stopBeforeClosing() override;
    void showEvent(QShowEvent* event) override;

private:
    void showRunning(bool running);

    QString name_;
    QString port_;

    QLabel* statusLabel_ = nullptr;
};

} // namespace corvana
