#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class QTimer;

namespace corvana {

class BloodPressurePanels;
class BloodPressureResults;
class DeviceSettings;
class zkBPDemo;
class zkDeviceControllerView;

// One blood-pressure measurement at a time, asked for by the clinician's button or by the stage
// schedule: from the simulated source while the demo signal is on, otherwise from the monitor
// through the device controller. A monitor that stays silent for the time-out (60 s) opens the
// manual-entry dialog. Every result ends in BloodPressureResults; a failed measurement stores
// nothing, says so in a note and gives the controls back.
// Thread: main. The monitor's and the simulated source's answers move here before anything else.
class BloodPressureRequest : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTimeout{60000};
    static inline const QString kReceivedNotification = QStringLiteral("Notification_Key_Received_BP_Result");
    static inline const QString kNotAvailableText = QStringLiteral("BP device not available.");
    // Short enough for the narrow left panel in legible type.
    static inline const QString kFailedText = QStringLiteral("BP failed");

    BloodPressureRequest(BloodPressurePanels& panels, BloodPressureResults& results, const DeviceSettings& settings,
                         zkDeviceControllerView& devices, zkBPDemo& demo, std::chrono::milliseconds timeout = kTimeout,
                         QObject* parent = nullptr);
    ~BloodPressureRequest() override;

    // `fromButton` false: the stage schedule asked (the result then counts as scheduled).
    void reqeustBPButtonAction(bool fromButton);
    // The left panel's typed pressure.
    void typedPressure(float systolic, float diastolic);
    bool timeoutArmed() const;
    // The test no longer waits for the pending answer: no manual entry opens for it.
    void stopTimeout();

signals:
    // The monitor's result arrived, before it is stored: an open manual-entry dialog closes.
    void receivedBPResult();

private:
    void requestDemo(bool scheduled);
    void requestMonitor(bool fromButton);
    void monitorAnswered(bool measured, float systolic, float diastolic, bool scheduled);
    void failed();
    void timeoutForBPTest(bool scheduled);

    BloodPressurePanels& panels_;
    BloodPressureResults& results_;
    const DeviceSettings& settings_;
    zkDeviceControllerView& devices_;
    zkBPDemo& demo_;
    const std::chrono::milliseconds timeout_;
    QTimer* timerForBPTimeout_ = nullptr;
};

} // namespace corvana
