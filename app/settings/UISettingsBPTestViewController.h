#pragma once

#include "app/settings/UISettingsTestScreen.h"
#include "devices/ZKStressDevice.h"

#include <QString>

namespace corvana {

// The "BP Test" screen: tries the separate blood-pressure monitor on its serial port (start,
// stop, take the last result, clear) and, when its own SpO2 function is used, its SpO2.
// Start binds a fresh monitor driver to the port and opens it; when the port does not open
// the screen says so and stays idle. The monitor reports to this screen until it closes.
// Main thread only.
class UISettingsBPTestViewController : public UISettingsTestScreen
{
    Q_OBJECT
public:
    UISettingsBPTestViewController(float scale, StressECGDeviceManager& manager, QWidget* parent = nullptr);

    QString portname() const { return portname_; }
    void setPortname(const QString& port);
    bool includeSpO2() const { return includeSpO2_; }
    void setIncludeSpO2(bool on) { includeSpO2_ = on; }

    void start_BP() override;
    void stop_BP() override;
    void request_BP() override;
    void clear_BP() override { requestOf(PortTypeBP, VitalRequest::ClearBP); }
    // The monitor's own sensor is role 1.
    void start_SpO2() override { requestOf(PortTypeBP, VitalRequest::StartSpO2); }
    void stop_SpO2() override { requestOf(PortTypeBP, VitalRequest::StopSpO2); }

    void onReceivedBPWithSysBP(float sysMmHg, float diaMmHg, int status) override;
    void onReceivedSpO2WithSpO2(float spo2Percent, int status) override;
    void portWasOpened() override;
    void portWasRemovedFromSystem() override;

    UIStandardLabel* stateLabel() const { return stateLabel_; }

protected:
    void stopBeforeClosing() override;

private:
    void showIdle();

    QString portname_;
    bool includeSpO2_ = false;

    UIStandardLabel* stateLabel_ = nullptr;
};

} // namespace corvana
