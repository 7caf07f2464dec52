#pragma once

#include "app/settings/UISettingsTestScreen.h"
#include "devices/ZKStressDevice.h"

#include <QPointer>
#include <QString>

#include <memory>

#include <QMessageBox>
class QTimer;

namespace corvana {

class UIStandardInputTextField;

// The "Device Test" screen: tries the chosen treadmill or ergometer on its serial port before
// a test. Check asks the device whether it is ready; Start opens the port, starts the device
// and asks for its load every second; a typed speed and grade (treadmill) or power
// (ergometer) is sent only when it reads strictly inside the screen's ranges; the device's
// own blood-pressure and SpO2 functions can be tried when they are used.
//
// Only the screen's own Check waits for a readiness answer: a readiness report at any other
// time (the treadmills answer load requests with it after an unanswered Check) is ignored,
// so it never stops a running device. A port that vanishes stops the load requests.
// Main thread only.
class UISettingsDeviceTestViewController : public UISettingsTestScreen
{
    Q_OBJECT
public:
    static constexpr int kLoadRequestIntervalMs = 1000;

    UISettingsDeviceTestViewController(float scale, StressECGDeviceManager& manager, QWidget* parent = nullptr);

    QString deviceName() const { return deviceName_; }
    void setDeviceName(const QString& name) { deviceName_ = name; }
    QString devicePort() const { return devicePort_; }
    void setDevicePort(const QString& port) { devicePort_ = port; }
    std::shared_ptr<ZKStressDevice> device() const { return device_; }
    void setDevice(std::shared_ptr<ZKStressDevice> device) { device_ = std::move(device); }
    bool isSelBP() const { return isSelBP_; }
    void setIsSelBP(bool on) { isSelBP_ = on; }
    bool isSpO2() const { return isSpO2_; }
    void setIsSpO2(bool on) { isSpO2_ = on; }

    // Shows the row of the device's kind and enables the functions in use.
    void refreshAvailableItems();

    void check_Device();
    void start_Device();
    void stop_Device();
    void send_power();
    void send_speed();
    // The exercise device's own blood pressure and SpO2 are role 0.
    void start_BP() override { requestOf(PortTypeDevice, VitalRequest::StartBP); }
    void stop_BP() override { requestOf(PortTypeDevice, VitalRequest::BreakBP); }
    void request_BP() override { requestOf(PortTypeDevice, VitalRequest::LastBP); }
    void clear_BP() override { requestOf(PortTypeDevice, VitalRequest::ClearBP); }
    void start_SpO2() override { requestOf(PortTypeDevice, VitalRequest::StartSpO2); }
    void stop_SpO2() override { requestOf(PortTypeDevice, VitalRequest::StopSpO2); }

    void onReceivedTreadmillLoadWithSpeed(float speedKmh, float gradePercent) override;
    void onReceivedErgometerPowerWithPower(float powerW) override;
    void onReceivedErgometerRpmWithRpm(float rpm) override;
    void onReceivedBPWithSysBP(float sysMmHg, float diaMmHg, int status) override;
    void onReceivedSpO2WithSpO2(float spo2Percent, int status) override;
    void portWasOpened() override;
    void portWasRemovedFromSystem() override;
    void deviceIsReadyWithIsReady(bool isReady) override;

    bool isRunning() const { return requestSpeedTimer_ != nullptr; }
    QMessageBox* checkingAlert() const { return checkingAlert_; }

    UIStandardLabel* receivedPowerLabel() const { return receivedPowerLabel_; }
    UIStandardLabel* receivedRPMLabel() const { return receivedRPMLabel_; }
    UIStandardLabel* receivedSpeedLabel() const { return receivedSpeedLabel_; }
    UIStandardLabel* receivedSlopeLabel() const { return receivedSlopeLabel_; }
    UIStandardLabel* stateLabel() const { return stateLabel_; }
    UIStandardInputTextField* powerInput() const { return powerInput_; }
    UIStandardInputTextField* speedInput() const { return speedInput_; }
    UIStandardInputTextField* slopeInput() const { return slopeInput_; }
    UIStandardButton* checkDeviceButton() const { return checkDeviceButton_; }
    UIStandardButton* startDeviceButton() const { return startDeviceButton_; }
    UIStandardButton* stopDeviceButton() const { return stopDeviceButton_; }
    UIStandardButton* powerSendButton() const { return powerSendButton_; }
    UIStandardButton* speedSendButton() const { return speedSendButton_; }

protected:
    void stopBeforeClosing() override;
    void placeButtons() override;
    void showEvent(QShowEvent* event) override;

private:
    void buildRunButtons();
    void buildPowerRow();
    void buildSpeedRow();
    UIStandardInputTextField* input(qreal x, qreal y, const char* pattern, const QString& help,
                                    const QString& placeholder);
    // The stress model of deviceName, bound to devicePort and opened; false when either fails.
    bool openDevice();
    // The stress driver reports here from now on.
    void listenToDevice();
    void showIdle();
    void stopLoadRequests();
    QList<QWidget*> powerRow() const;
    QList<QWidget*> speedRow() const;

    QString deviceName_;
    QString devicePort_;
    std::shared_ptr<ZKStressDevice> device_;
    bool isSelBP_ = false;
    bool isSpO2_ = false;
    bool opened_ = false;

    QPointer<QMessageBox> checkingAlert_;
    QTimer* requestSpeedTimer_ = nullptr;

    UIStandardLabel* powerLabel_ = nullptr;
    UIStandardLabel* receivedPowerLabel_ = nullptr;
    UIStandardLabel* receivedRPMLabel_ = nullptr;
    UIStandardLabel* speedLabel_ = nullptr;
    UIStandardLabel* receivedSpeedLabel_ = nullptr;
    UIStandardLabel* slopeLabel_ = nullptr;
    UIStandardLabel* receivedSlopeLabel_ = nullptr;
    UIStandardLabel* stateLabel_ = nullptr;
    UIStandardInputTextField* powerInput_ = nullptr;
    UIStandardInputTextField* speedInput_ = nullptr;
    UIStandardInputTextField* slopeInput_ = nullptr;
    UIStandardButton* checkDeviceButton_ = nullptr;
    UIStandardButton* startDeviceButton_ = nullptr;
    UIStandardButton* stopDeviceButton_ = nullptr;
    UIStandardButton* powerSendButton_ = nullptr;
    UIStandardButton* speedSendButton_ = nullptr;
};

} // namespace corvana
