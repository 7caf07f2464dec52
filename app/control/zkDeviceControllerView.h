#pragma once

#include "app/control/DeviceLog.h"
#include "app/control/DeviceLoopClock.h"
#include "app/control/ExerciseLimits.h"
#include "app/control/zkDeviceTargetObject.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QTimer;

namespace corvana {

class DeviceSettings;
class StressECGDeviceManager;
class StressTest;
class ZKStressDevice;

// The one way the test drives the exercise device, and the requests to the blood-pressure
// monitor and the SpO2 sensor. Callers place orders (reach this speed and grade, or this power,
// within so many seconds); the controller turns each into a schedule of set points that its
// control loop applies when they fall due. The loop also opens the device's port on first use
// and polls the device's load at most every 1.1 s (never with the demo signal on).
//
// Device reports come back through the manager's drivers; the controller keeps the last values
// and passes them on as signals, emitted on the main thread. The screen shows them: the status
// view (DeviceStatusView), the top panel (treadmill/ergometer load).
//
// Threads: the object lives on the main thread; orders may come from any thread; the control
// loop runs on a thread of its own for the controller's life. `mutex_` guards the schedule and
// the load poll; the port is opened and loads are sent outside it. The current values and
// flags are atomics.
class zkDeviceControllerView : public QObject
{
    Q_OBJECT

public:
    static constexpr double kIdleSeconds = 0.1;
    static constexpr double kEmptyScheduleSeconds = 0.3;
    static constexpr double kTurnSeconds = 0.1;
    static constexpr double kRequestLoadSpace = 1.1;
    static constexpr int kDemoEchoDelayMs = 100;
    // A stage with this much or less left keeps the load it has after a manual hold.
    static constexpr float kFrozenKeepSeconds = 10.0f;
    static constexpr int kSweepStepMs = 500;
    static constexpr float kSweepTopRpm = 120.0f;

    // Device kinds, as stored with a test.
    static constexpr int kNoDevice = 0;
    static constexpr int kTreadmill = 1;
    static constexpr int kErgometer = 2;

    using BPHandler = std::function<void(bool measured, float systolic, float diastolic)>;
    using SpO2Handler = std::function<void(float spO2)>;
    using DeviceCheckHandler = std::function<void(bool ready)>;

    // Opens the device log and starts the control loop, idle until the first order.
    explicit zkDeviceControllerView(const DeviceSettings& settings, StressECGDeviceManager& manager,
                                    std::unique_ptr<DeviceLoopClock> clock = std::make_unique<DeviceLoopClock>(),
                                    QObject* parent = nullptr);
    ~zkDeviceControllerView() override;

    void logWithString(const QString& text);
    QString logPath() const { return log_.path(); }

    // Orders; each replaces whatever was still scheduled.
    void letSpeed(float speedKmh, float gradePercent, float seconds);
    void letPower(float powerW, float seconds);
    void cancelSchedules();
    void startDevice();
    // Ends the device's part in a test: the schedule is dropped, the loop's next turn sends zero
    // load and the stop command, the blood-pressure measurement is broken off, the SpO2 sensor
    // stopped, and the current values read 0 when this returns.
    void stopDevice();
    // The load panels' emergency stop: the ramp in progress is dropped and zero load goes to the
    // device at the loop's next turn; the device stays started.
    void emergencyStop();
    // After a manual hold: the current stage's target again, unless 10 s or less are left.
    void stopFrozen(const StressTest* test);

    static float stepSpeedFor(const QString& modelName);
    static float stepGradeFor(const QString& modelName);
    float currentSpeedStep() const;
    // The configured model's highest set points.
    ExerciseLimits limits() const;
    float currentGradeStep() const;
    // 1 treadmill, 2 ergometer, 0 when no model list holds the configured name.
    int currrentDeviceType() const;
    // A test's stored device kind (number or text) as 1, 2 or 0.
    static int deviceTypeWith(const QVariant& stored);

    float currentTreanmillSpeed() const { return speed_; }
    float currentTreanmillGrade() const { return grade_; }
    float currentErgometerPower() const { return power_; }
    float currentErgometerRPM() const { return rpm_; }
    bool working() const { return working_; }
    bool deviceOpend() const { return deviceOpend_; }

    // The schedule as it stands, for the panels and tests.
    std::vector<zkDeviceTargetObject> schedule() const;

    // Blood pressure of the external monitor; false when none is configured (the handler is
    // kept all the same). A report without a usable pressure reaches the handler as not measured.
    bool getBP(BPHandler handler);
    void setBpHandler(BPHandler handler);
    bool startSpO2(SpO2Handler handler);
    void setSpO2Handler(SpO2Handler handler);
    void stopSpO2();
    void checkDeviceWith(DeviceCheckHandler handler);
    // The configured kind again (for the status icon), and the current values cleared.
    void reloadDeviceType();
    // Walks the pedal-rate gauge up one a half second from the present rate to 120, then hides
    // it; ignored while a sweep runs. Main thread.
    void longPress();
    bool testing() const { return sweepTimer_ != nullptr; }

    // Device reports; any thread.
    void onReceivedTreadmillLoadWithSpeed(float speedKmh, float gradePercent);
    void onReceivedErgometerPowerWithPower(float powerW);
    void onReceivedErgometerRpmWithRpm(float rpm);
    void onReceivedBPWithSysBP(float systolic, float diastolic, int status);
    void onReceivedSpO2WithSpO2(float spO2, int status);
    void deviceIsReadyWithIsReady(bool ready);

signals:
    // The exercise device's port opened (true) or is closed or failed (false): the status icon.
    void deviceOpenChanged(bool open);
    // The configured port did not open; the loop tries again at the next due set point.
    void deviceOpenFailed(const QString& modelName, const QString& portName);
    // The configured port is not in the machine's port list; nothing was opened.
    void devicePortMissing(const QString& portName);
    // The configured model is one the device library does not know: nothing can be driven.
    void deviceUnavailable(const QString& modelName);
    void deviceKindChanged(int kind);
    void treadmillLoadReported(float speedKmh, float gradePercent);
    void ergometerPowerReported(float powerW);
    void pedalRateReported(int rpm);
    void alertRequested(const QString& text);

private:
    class Reports;

    void controlLoopThread();
    // One turn; answers how long to sleep after it.
    double turn();
    // Under mutex_.
    void pollLoadIfDue();
    bool openDeviceIfNeeded();
    void applySetPoint(const zkDeviceTargetObject& point);
    void finishStop();
    void demoEcho(const zkDeviceTargetObject& point, bool treadmill);
    bool treadmillNow() const;
    void replaceSchedule(std::vector<zkDeviceTargetObject> points);
    void becomeDelegateOf(const std::shared_ptr<ZKStressDevice>& driver);
    void onMain(std::function<void()> call);
    static void setIfNegativeToZero(std::atomic<float>& value);

    const DeviceSettings& settings_;
    StressECGDeviceManager& manager_;
    std::unique_ptr<DeviceLoopClock> clock_;
    DeviceLog log_;
    std::shared_ptr<Reports> reports_;

    std::atomic<bool> working_{false};
    std::atomic<bool> bpDeviceOpend_{false};
    // The monitor's initialisation answer is still to come.
    std::atomic<bool> awaitingInit_{false};
    std::atomic<bool> deviceOpend_{false};
    std::atomic<float> speed_{0.0f};
    std::atomic<float> grade_{0.0f};
    std::atomic<float> power_{0.0f};
    std::atomic<float> rpm_{0.0f};

    mutable std::mutex mutex_; // guards everything below up to the handlers
    std::vector<zkDeviceTargetObject> schedulesArray_;
    std::optional<double> lastRequestLoad_;
    bool stopPending_ = false;

    std::mutex handlersMutex_; // guards the three handlers
    BPHandler bpHandler_;
    SpO2Handler spO2Handler_;
    DeviceCheckHandler deviceCheckHandler_;

    QTimer* sweepTimer_ = nullptr;

    std::atomic<bool> quit_{false};
    std::thread thread_;
};

} // namespace corvana
