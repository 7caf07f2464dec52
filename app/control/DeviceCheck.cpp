#include "app/control/DeviceCheck.h"

#include "app/control/DeviceSettings.h"
#include "app/control/MainLog.h"
#include "app/control/zkDeviceControllerView.h"

#include <QPointer>

namespace corvana {

DeviceCheck::DeviceCheck(zkDeviceControllerView& devices, const DeviceSettings& settings, MainLog* log,
                         QObject* parent)
    : QObject(parent)
    , devices_(devices)
    , settings_(settings)
    , log_(log)
{
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &DeviceCheck::pollExerciseDevice);
}

QString DeviceCheck::identifierFor(Row row) const
{
    switch (row) {
    case ECGRow:
        return QStringLiteral("ECG");
    case BPRow:
        return QStringLiteral("BP");
    case SpO2Row:
        return QStringLiteral("SpO2");
    default:
        return treadmill() ? QStringLiteral("Treanmill") : QStringLiteral("Ergometer");
    }
}

bool DeviceCheck::treadmill() const
{
    return devices_.currrentDeviceType() == zkDeviceControllerView::kTreadmill;
}

void DeviceCheck::appear()
{
    checking_ = true;
    running_ = true;
    ++run_;
    (log_ ? *log_ : MainLog::shared()).logWith(QStringLiteral("UIStartDeviceCheckingViewController showed."));
    states_.fill(Initial);
    emit rowsRebuilt();
    setState(ECGRow, Checking);
    tryBPDevice();
    trySpO2Device();
    tryExerciseDevice();
}

void DeviceCheck::setState(Row row, State state)
{
    states_[row] = state;
    emit rowChanged(row, state);
}

void DeviceCheck::onMainWhileRunning(std::function<void()> step)
{
    QMetaObject::invokeMethod(
        this,
        [this, run = run_, step = std::move(step)] {
            if (running_ && run == run_)
                step();
        },
        Qt::QueuedConnection);
}

void DeviceCheck::tryBPDevice()
{
    setState(BPRow, Checking);
    const bool asked = devices_.getBP([this](bool measured, float, float) {
        onMainWhileRunning([this, measured] {
            setState(BPRow, measured ? Passed : Failed);
            tryCompleted();
        });
    });
    if (!asked) {
        setState(BPRow, NotSetUp);
        tryCompleted();
    }
}

void DeviceCheck::trySpO2Device()
{
    setState(SpO2Row, Checking);
    if (!settings_.availableSpO2()) {
        setState(SpO2Row, NotSetUp);
        return;
    }
    devices_.startSpO2([this](float spO2) {
        onMainWhileRunning([this, spO2] {
            devices_.stopSpO2();
            setState(SpO2Row, spO2 > 0.0f ? Passed : Failed);
            tryCompleted();
        });
    });
}

void DeviceCheck::tryExerciseDevice()
{
    setState(ExerciseRow, Checking);
    if (treadmill())
        devices_.letSpeed(kCheckSpeedKmh, kCheckGradePercent, 0.0f);
    else
        devices_.letPower(kCheckPowerW, 0.0f);
    checkingDevice_ = true;
    poll_.start();
}

void DeviceCheck::pollExerciseDevice()
{
    if (!checkingDevice_) {
        poll_.stop();
        return;
    }
    const bool onTreadmill = treadmill();
    const float load = onTreadmill ? devices_.currentTreanmillSpeed() : devices_.currentErgometerPower();
    if (!(load > 0.0f))
        return;
    poll_.stop();
    checkingDevice_ = false;
    if (onTreadmill)
        devices_.letSpeed(0.0f, 0.0f, 0.0f);
    else
        devices_.letPower(0.0f, 0.0f);
    setState(ExerciseRow, Passed);
    tryCompleted();
}

void DeviceCheck::setConnecterECG(NSQORVAConnect* connecter)
{
    connecterECG_ = connecter;
    if (!checking_ || !running_)
        return;
    setState(ECGRow, connecter ? Passed : Checking);
    if (connecter)
        tryCompleted();
}

void DeviceCheck::tryCompleted()
{
    for (State state : states_)
        if (state != Passed)
            return;
    stopCheck();
    report(true);
}

void DeviceCheck::stopCheck()
{
    running_ = false;
    checkingDevice_ = false;
    poll_.stop();
    devices_.setBpHandler(nullptr);
    devices_.setSpO2Handler(nullptr);
    devices_.stopDevice();
}

void DeviceCheck::cancelCheck()
{
    stopCheck();
    report(false);
}

void DeviceCheck::ignoreCheck()
{
    stopCheck();
    report(true);
}

void DeviceCheck::report(bool goOn)
{
    if (completedHandler_)
        completedHandler_(goOn);
}

} // namespace corvana
