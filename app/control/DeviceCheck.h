#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>

namespace corvana {

class DeviceSettings;
class MainLog;
class NSQORVAConnect;
class zkDeviceControllerView;

// What the pre-test device check does, apart from its sheet: one row per device (amplifier,
// blood-pressure monitor, SpO2 sensor, exercise device), each started when the sheet appears
// and settled by the device's first answer. When every row has passed, the check stops the
// devices it started and reports that the test may go on. Device answers come on device
// threads; every row change happens on the main thread. A failed blood-pressure measurement
// shows as failed: only a real pressure passes the row.
class DeviceCheck : public QObject
{
    Q_OBJECT

public:
    enum Row { ECGRow, BPRow, SpO2Row, ExerciseRow, kRowCount };
    enum State { Initial = 0, Checking = 1, Passed = 2, Failed = 3, NotSetUp = 4 };
    static constexpr int kPollMs = 300;
    static constexpr float kCheckSpeedKmh = 4.0f;
    static constexpr float kCheckGradePercent = 0.02f;
    static constexpr float kCheckPowerW = 10.0f;

    // `log` is the main log when none is given.
    DeviceCheck(zkDeviceControllerView& devices, const DeviceSettings& settings, MainLog* log = nullptr,
                QObject* parent = nullptr);

    // The sheet appeared: every row is built and checked anew.
    void appear();
    // The sheet starts to disappear.
    void disappear() { checking_ = false; }
    // The main screen's amplifier connection, handed over on appearance and at each connecting.
    void setConnecterECG(NSQORVAConnect* connecter);
    // "Cancel" reports NO, "Skip & Continue" YES; both stop the check first.
    void cancelCheck();
    void ignoreCheck();

    void setCompletedHandler(std::function<void(bool goOn)> handler) { completedHandler_ = std::move(handler); }
    bool checking() const { return checking_; }
    NSQORVAConnect* connecterECG() const { return connecterECG_; }
    State state(Row row) const { return states_[row]; }
    // "ECG", "BP", "SpO2" and the exercise device's "Treanmill" or "Ergometer".
    QString identifierFor(Row row) const;

signals:
    void rowChanged(int row, int state);
    void rowsRebuilt();

private:
    void setState(Row row, State state);
    void tryBPDevice();
    void trySpO2Device();
    void tryExerciseDevice();
    void pollExerciseDevice();
    void tryCompleted();
    void stopCheck();
    void report(bool goOn);
    // Runs `step` on the main thread unless the check it belongs to has stopped by then.
    void onMainWhileRunning(std::function<void()> step);
    bool treadmill() const;

    zkDeviceControllerView& devices_;
    const DeviceSettings& settings_;
    MainLog* log_;
    std::array<State, kRowCount> states_{};
    bool checking_ = false;
    bool checkingDevice_ = false;
    // Which appearance a device answer belongs to; an answer of an earlier one is dropped.
    int run_ = 0;
    bool running_ = false;
    QTimer poll_;
    NSQORVAConnect* connecterECG_ = nullptr;
    std::function<void(bool)> completedHandler_;
};

} // namespace corvana
