#include "app/control/zkDeviceControllerView.h"

#include "app/control/ControlLog.h"
#include "app/control/DeviceRamp.h"
#include "app/control/DeviceSettings.h"
#include "app/control/ExerciseLimits.h"
#include "app/records/RecordedValues.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "devices/StressECGDeviceManager.h"
#include "devices/ZKStressDevice.h"
#include "devices/drivers/BPDevice.h"
#include "platform/serial/SerialPort.h"

#include <QRandomGenerator>
#include <QTimer>

namespace corvana {

namespace {

constexpr float kTrackMasterSpeedStepKmh = 0.16f;
constexpr float kSpeedStepKmh = 0.1f;
constexpr float kGradeStepPercent = 1.0f;
// The demo echoes a pedal rate between these, as a steady rider would turn.
constexpr int kDemoRpmBase = 50;
constexpr int kDemoRpmSpread = 10;

} // namespace

// The drivers hold their callback object shared; this one outlives the controller safely and
// forwards nothing once the controller has gone.
class zkDeviceControllerView::Reports : public ZKStressPortDelegate
{
public:
    explicit Reports(zkDeviceControllerView* owner)
        : owner_(owner)
    {
    }
    void detach()
    {
        std::scoped_lock lock(mutex_);
        owner_ = nullptr;
    }

    void onReceivedTreadmillLoadWithSpeed(float speed, float grade) override
    {
        pass([&](zkDeviceControllerView& c) { c.onReceivedTreadmillLoadWithSpeed(speed, grade); });
    }
    void onReceivedErgometerPowerWithPower(float power) override
    {
        pass([&](zkDeviceControllerView& c) { c.onReceivedErgometerPowerWithPower(power); });
    }
    void onReceivedErgometerRpmWithRpm(float rpm) override
    {
        pass([&](zkDeviceControllerView& c) { c.onReceivedErgometerRpmWithRpm(rpm); });
    }
    void onReceivedBPWithSysBP(float sys, float dia, int status) override
    {
        pass([&](zkDeviceControllerView& c) { c.onReceivedBPWithSysBP(sys, dia, status); });
    }
    void onReceivedSpO2WithSpO2(float spO2, int status) override
    {
        pass([&](zkDeviceControllerView& c) { c.onReceivedSpO2WithSpO2(spO2, status); });
    }
    void deviceIsReadyWithIsReady(bool ready) override
    {
        pass([&](zkDeviceControllerView& c) { c.deviceIsReadyWithIsReady(ready); });
    }

private:
    template <typename F>
    void pass(F&& call)
    {
        std::scoped_lock lock(mutex_);
        if (owner_)
            call(*owner_);
    }

    std::mutex mutex_;
    zkDeviceControllerView* owner_;
};

zkDeviceControllerView::zkDeviceControllerView(const DeviceSettings& settings, StressECGDeviceManager& manager,
                                               std::unique_ptr<DeviceLoopClock> clock, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , manager_(manager)
    , clock_(std::move(clock))
    , reports_(std::make_shared<Reports>(this))
{
    thread_ = std::thread([this] { controlLoopThread(); });
}

zkDeviceControllerView::~zkDeviceControllerView()
{
    quit_ = true;
    clock_->interrupt();
    thread_.join();
    reports_->detach();
}

void zkDeviceControllerView::logWithString(const QString& text)
{
    log_.logWithString(text);
}

void zkDeviceControllerView::onMain(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// ---- orders

void zkDeviceControllerView::replaceSchedule(std::vector<zkDeviceTargetObject> points)
{
    std::scoped_lock lock(mutex_);
    schedulesArray_ = std::move(points);
    // Under the mutex, so that a stop finishing on the loop cannot idle it past these points.
    working_ = true;
}

void zkDeviceControllerView::setIfNegativeToZero(std::atomic<float>& value)
{
    float current = value;
    if (current < 0.0f)
        value.compare_exchange_strong(current, 0.0f);
}

void zkDeviceControllerView::letSpeed(float speedKmh, float gradePercent, float seconds)
{
    if (!working_)
        startDevice();
    const ExerciseLimits limits = ExerciseLimits::forModel(settings_.deviceName());
    const float speed = limits.speed(speedKmh);
    const float grade = limits.grade(gradePercent);
    logWithString(QString::asprintf("Received order speed to:%.2f km grade to:%.0f%% in %.0f seconds.", speed, grade,
                                    seconds));
    cancelSchedules();
    const double now = clock_->now();
    if (DeviceRamp::goesAtOnce(seconds)) {
        logWithString(QStringLiteral("Device goto target in once."));
        replaceSchedule({{.targetSpeed = speed, .targetGrade = grade, .date = now}});
        return;
    }
    const float speedStep = currentSpeedStep();
    const float gradeStep = currentGradeStep();
    setIfNegativeToZero(speed_);
    setIfNegativeToZero(grade_);
    auto points = DeviceRamp::treadmill(speed_, grade_, speed, grade, seconds, speedStep, gradeStep);
    logWithString(QString::asprintf("Schedule %d times to target.", int(points.size())));
    for (auto& point : points)
        point.date += now;
    replaceSchedule(std::move(points));
}

ExerciseLimits zkDeviceControllerView::limits() const
{
    return ExerciseLimits::forModel(settings_.deviceName());
}

void zkDeviceControllerView::letPower(float powerW, float seconds)
{
    if (!working_)
        startDevice();
    const float power = ExerciseLimits::forModel(settings_.deviceName()).power(powerW);
    logWithString(QString::asprintf("Received order power to %.0f W in %.0f seconds", power, seconds));
    cancelSchedules();
    const double now = clock_->now();
    if (DeviceRamp::goesAtOnce(seconds)) {
        logWithString(QStringLiteral("Device goto target in once."));
        replaceSchedule({{.targetPower = power, .date = now}});
        return;
    }
    setIfNegativeToZero(power_);
    auto points = DeviceRamp::ergometer(power_, power, seconds);
    logWithString(QString::asprintf("Schedule %d times to target.", int(points.size())));
    for (auto& point : points)
        point.date += now;
    replaceSchedule(std::move(points));
}

void zkDeviceControllerView::cancelSchedules()
{
    std::scoped_lock lock(mutex_);
    schedulesArray_.clear();
}

void zkDeviceControllerView::startDevice()
{
    if (working_.exchange(true))
        return;
    logWithString(QStringLiteral("start device"));
}

void zkDeviceControllerView::stopDevice()
{
    {
        std::scoped_lock lock(mutex_);
        schedulesArray_.clear();
        stopPending_ = true;
        working_ = true;
    }
    logWithString(treadmillNow() ? QStringLiteral("stoped Treanmill, include stop device, BP and SpO2.")
                                 : QStringLiteral("stoped Ergometer, include stop device, BP and SpO2."));
    manager_.breakBPWithIsPeripheral(true);
    manager_.stopSpO2WithType(PortTypeSpO2);
    bpDeviceOpend_ = false;
    speed_ = 0.0f;
    grade_ = 0.0f;
    power_ = 0.0f;
    rpm_ = 0.0f;
    onMain([this] { emit deviceOpenChanged(false); });
}

void zkDeviceControllerView::emergencyStop()
{
    if (treadmillNow())
        letSpeed(0.0f, 0.0f, 0.0f);
    else
        letPower(0.0f, 0.0f);
}

void zkDeviceControllerView::stopFrozen(const StressTest* test)
{
    const StressTestLevel* stage = test ? test->currentLevel() : nullptr;
    if (!stage || stage->duration() - stage->duration_real() <= kFrozenKeepSeconds)
        return;
    if (test->deviceType() == kTreadmill)
        letSpeed(stage->targetSpeed(), stage->targetGrade(), stage->targetDuration());
    else
        letPower(stage->targetPower(), stage->targetDuration());
}

std::vector<zkDeviceTargetObject> zkDeviceControllerView::schedule() const
{
    std::scoped_lock lock(mutex_);
    return schedulesArray_;
}

// ---- kinds and steps

float zkDeviceControllerView::stepSpeedFor(const QString& modelName)
{
    return modelName == QLatin1String("TrackMaster") ? kTrackMasterSpeedStepKmh : kSpeedStepKmh;
}

float zkDeviceControllerView::stepGradeFor(const QString&)
{
    return kGradeStepPercent;
}

float zkDeviceControllerView::currentSpeedStep() const
{
    return stepSpeedFor(settings_.deviceName());
}

float zkDeviceControllerView::currentGradeStep() const
{
    return stepGradeFor(settings_.deviceName());
}

int zkDeviceControllerView::currrentDeviceType() const
{
    // From the name alone: asking the manager would replace a driver whose port is open.
    const auto kind = StressECGDeviceManager::typeOfDeviceName(settings_.deviceName());
    if (!kind)
        return kNoDevice;
    return *kind == StressDeviceType::Treadmill ? kTreadmill : kErgometer;
}

int zkDeviceControllerView::deviceTypeWith(const QVariant& stored)
{
    bool ok = false;
    const int kind = stored.toInt(&ok);
    return ok && (kind == kTreadmill || kind == kErgometer) ? kind : kNoDevice;
}

bool zkDeviceControllerView::treadmillNow() const
{
    if (settings_.openDemo())
        return currrentDeviceType() == kTreadmill;
    const auto device = manager_.currentDevice();
    return device && device->Treadmill_or_Ergometer() != 0;
}

// ---- the control loop

void zkDeviceControllerView::controlLoopThread()
{
    while (!quit_)
        clock_->sleepFor(turn());
}

double zkDeviceControllerView::turn()
{
    if (!working_)
        return kIdleSeconds;
    std::unique_lock lock(mutex_);
    if (stopPending_) {
        stopPending_ = false;
        lock.unlock();
        finishStop();
        return kTurnSeconds;
    }
    pollLoadIfDue();
    if (schedulesArray_.empty())
        return kEmptyScheduleSeconds;
    if (clock_->now() - schedulesArray_.front().date <= 0.0)
        return kTurnSeconds;
    const zkDeviceTargetObject point = schedulesArray_.front();
    schedulesArray_.erase(schedulesArray_.begin());
    lock.unlock();
    if (openDeviceIfNeeded())
        applySetPoint(point);
    return kTurnSeconds;
}

void zkDeviceControllerView::pollLoadIfDue()
{
    if (!deviceOpend_ || settings_.openDemo())
        return;
    const double now = clock_->now();
    if (lastRequestLoad_ && now - *lastRequestLoad_ < kRequestLoadSpace)
        return;
    logWithString(QStringLiteral("Request load."));
    manager_.requestLoad();
    lastRequestLoad_ = now;
}

void zkDeviceControllerView::becomeDelegateOf(const std::shared_ptr<ZKStressDevice>& driver)
{
    if (driver)
        driver->setZk_delegate(reports_);
}

bool zkDeviceControllerView::openDeviceIfNeeded()
{
    if (deviceOpend_)
        return true;
    // The demo opens no port: its own simulated device echoes the set points. It is the device
    // the test drives, so the status icon shows it as open.
    if (settings_.openDemo()) {
        deviceOpend_ = true;
        logWithString(QStringLiteral("Demo device answers the orders."));
        onMain([this] { emit deviceOpenChanged(true); });
        return true;
    }
    const QStringList ports = manager_.getPortWithIsSpO2(true);
    if (!ports.isEmpty())
        qCInfo(lcControl).noquote() << "device ports:" << ports.join(QStringLiteral(", "));
    const QString name = settings_.deviceName();
    logWithString(QStringLiteral("Device Name:%1").arg(name));
    const auto kind = StressECGDeviceManager::typeOfDeviceName(name);
    std::shared_ptr<ZKStressDevice> device;
    if (kind) {
        device = manager_.getSelectedWithDevice(name, PortTypeDevice);
        if (!device || device->name().value_or(QString()) != name) {
            manager_.getDeviceByTypeWithType(toString(*kind));
            device = manager_.getSelectedWithDevice(name, PortTypeDevice);
        }
    }
    if (!device) {
        // The loop stays: a later order, a stop above all, must still find it running.
        logWithString(QStringLiteral("Device result is nil."));
        onMain([this, name] {
            emit deviceOpenChanged(false);
            emit deviceUnavailable(name);
        });
        return false;
    }
    const QString port = settings_.devicePort();
    logWithString(QStringLiteral("Device Port:%1").arg(port));
    manager_.selectedPortWithPort(port, PortTypeDevice);
    const auto bound = manager_.devicePort();
    const bool missing = !port.isEmpty() && !(bound && bound->name() == port);
    const bool opened = !missing && manager_.openPortWithType(PortTypeDevice);
    deviceOpend_ = opened;
    onMain([this, opened, missing, name, port] {
        emit deviceOpenChanged(opened);
        if (missing)
            emit devicePortMissing(port);
        else if (!opened)
            emit deviceOpenFailed(name, port);
    });
    if (missing)
        logWithString(QStringLiteral("Device port %1 not found.").arg(port));
    logWithString(opened ? QStringLiteral("Open device success.") : QStringLiteral("Open device failed."));
    becomeDelegateOf(manager_.currentDevice());
    logWithString(QStringLiteral("Device started."));
    manager_.startStressDevice();
    return true;
}

void zkDeviceControllerView::applySetPoint(const zkDeviceTargetObject& ordered)
{
    const zkDeviceTargetObject point = ExerciseLimits::forModel(settings_.deviceName()).bound(ordered);
    const bool demo = settings_.openDemo();
    const bool treadmill = treadmillNow();
    if (treadmill) {
        logWithString(QString::asprintf("Ordered speed:%.2f grade:%.0f.", point.targetSpeed, point.targetGrade));
        if (!demo)
            manager_.setLoadWithKmph_or_power(point.targetSpeed, point.targetGrade);
        logWithString(QStringLiteral("set speed completed."));
    } else {
        logWithString(QString::asprintf("Ordered power:%.0f.", point.targetPower));
        if (!demo)
            manager_.setLoadWithKmph_or_power(point.targetPower, 0.0f);
        logWithString(QStringLiteral("set power completed."));
    }
    if (demo)
        demoEcho(point, treadmill);
}

void zkDeviceControllerView::finishStop()
{
    if (deviceOpend_ && !settings_.openDemo()) {
        logWithString(QStringLiteral("Ordered zero load before the stop."));
        manager_.setLoadWithKmph_or_power(0.0f, 0.0f);
        manager_.stopStressDevice();
    }
    // The next test opens the port again and sends the start command.
    deviceOpend_ = false;
    std::scoped_lock lock(mutex_);
    if (schedulesArray_.empty())
        working_ = false;
}

void zkDeviceControllerView::demoEcho(const zkDeviceTargetObject& point, bool treadmill)
{
    const int rpm = kDemoRpmBase + int(QRandomGenerator::global()->bounded(kDemoRpmSpread));
    onMain([this, point, treadmill, rpm] {
        QTimer::singleShot(kDemoEchoDelayMs, this, [this, point, treadmill, rpm] {
            if (treadmill) {
                onReceivedTreadmillLoadWithSpeed(point.targetSpeed, point.targetGrade);
            } else {
                onReceivedErgometerPowerWithPower(point.targetPower);
                onReceivedErgometerRpmWithRpm(float(rpm));
            }
        });
    });
}

// ---- device reports

void zkDeviceControllerView::onReceivedTreadmillLoadWithSpeed(float speedKmh, float gradePercent)
{
    speed_ = speedKmh;
    grade_ = gradePercent;
    rpm_ = -1.0f;
    power_ = -1.0f;
    logWithString(QString::asprintf("Received from Treadmill speed:%.2f km grade:%.0f%%.", speedKmh, gradePercent));
    onMain([this] { emit treadmillLoadReported(speed_, grade_); });
}

void zkDeviceControllerView::onReceivedErgometerPowerWithPower(float powerW)
{
    power_ = powerW;
    speed_ = -1.0f;
    grade_ = -1.0f;
    logWithString(QString::asprintf("Received power with:%.0f", powerW));
    onMain([this, powerW] { emit ergometerPowerReported(powerW); });
}

void zkDeviceControllerView::onReceivedErgometerRpmWithRpm(float rpm)
{
    logWithString(QString::asprintf("Received rpm with:%.0f", rpm));
    rpm_ = rpm;
    speed_ = -1.0f;
    grade_ = -1.0f;
    onMain([this, rpm] { emit pedalRateReported(int(rpm)); });
}

void zkDeviceControllerView::onReceivedBPWithSysBP(float systolic, float diastolic, int status)
{
    logWithString(QString::asprintf("Received BP with: %.0f/%.0f", systolic, diastolic));
    if (systolic == 0.0f && diastolic == 0.0f && awaitingInit_.exchange(false)) {
        logWithString(QStringLiteral("BP device initialised."));
        return;
    }
    // The monitor reports a failed or initialising measurement with a zero pressure: that is
    // no reading and must not be stored as one.
    const bool measured = systolic > 0.0f && diastolic > 0.0f;
    if (!measured)
        logWithString(QString::asprintf("BP measurement failed, status:%d", status));
    BPHandler handler;
    {
        std::scoped_lock lock(handlersMutex_);
        handler = bpHandler_;
    }
    if (handler)
        handler(measured, systolic, diastolic);
}

void zkDeviceControllerView::onReceivedSpO2WithSpO2(float spO2, int)
{
    logWithString(QString::asprintf("Received Spo2 result:%.2f", spO2));
    if (!(spO2 > 0.0f)) {
        logWithString(QString::asprintf("SpO2 lost result:%.2f", spO2));
        return;
    }
    SpO2Handler handler;
    {
        std::scoped_lock lock(handlersMutex_);
        handler = spO2Handler_;
    }
    if (handler)
        handler(spO2);
}

void zkDeviceControllerView::deviceIsReadyWithIsReady(bool ready)
{
    DeviceCheckHandler handler;
    {
        std::scoped_lock lock(handlersMutex_);
        handler = std::exchange(deviceCheckHandler_, nullptr);
    }
    if (handler)
        handler(ready);
}

// ---- blood pressure, SpO2, readiness

void zkDeviceControllerView::setBpHandler(BPHandler handler)
{
    std::scoped_lock lock(handlersMutex_);
    bpHandler_ = std::move(handler);
}

void zkDeviceControllerView::setSpO2Handler(SpO2Handler handler)
{
    std::scoped_lock lock(handlersMutex_);
    spO2Handler_ = std::move(handler);
}

bool zkDeviceControllerView::getBP(BPHandler handler)
{
    setBpHandler(std::move(handler));
    if (!settings_.availableBP())
        return false;
    if (bpDeviceOpend_) {
        logWithString(QStringLiteral("Request BP test again."));
        manager_.startBPWithIsPeripheral(true);
        return true;
    }
    const QString port = settings_.bpDevicePort();
    logWithString(QStringLiteral("Open BP device at:%1").arg(port));
    const QStringList ports = manager_.getPortWithIsSpO2(true);
    if (!ports.isEmpty())
        qCInfo(lcControl).noquote() << "BP ports:" << ports.join(QStringLiteral(", "));
    manager_.selectedPortWithPort(port, PortTypeBP);
    const bool opened = manager_.openPortWithType(PortTypeBP);
    logWithString(opened ? QStringLiteral("Open BP device success.") : QStringLiteral("Open BP device failed."));
    const auto monitor = manager_.BPD();
    becomeDelegateOf(monitor);
    // A freshly opened monitor takes its first start as initialisation and answers it with a
    // zero pressure: initialise, ignore that answer, and measure at once.
    if (const auto tango = std::dynamic_pointer_cast<BPDevice>(monitor); tango && tango->isINIT()) {
        awaitingInit_ = true;
        manager_.startBPWithIsPeripheral(true);
    }
    logWithString(QStringLiteral("Request BP test start."));
    manager_.startBPWithIsPeripheral(true);
    bpDeviceOpend_ = opened;
    return true;
}

bool zkDeviceControllerView::startSpO2(SpO2Handler handler)
{
    setSpO2Handler(std::move(handler));
    if (!settings_.availableSpO2())
        return false;
    const QString name = settings_.spo2DeviceName();
    if (!manager_.getSelectedWithDevice(name, PortTypeSpO2)) {
        logWithString(QStringLiteral("SpO2 device is nil."));
        return false;
    }
    const QString port = settings_.spo2DevicePort();
    // The port list may not be loaded yet when exercise begins: the loop loads it on its thread.
    manager_.getPortWithIsSpO2(true);
    manager_.selectedPortWithPort(port, PortTypeSpO2);
    if (!manager_.openPortWithType(PortTypeSpO2)) {
        onMain([this, name, port] {
            emit alertRequested(QStringLiteral("Open SpO2 device failed, name:%1 port:%2").arg(name, port));
        });
        logWithString(QStringLiteral("SpO2 device start failed, name:%1 port:%2").arg(name, port));
        return false;
    }
    becomeDelegateOf(manager_.SpO2D());
    manager_.startSpO2WithType(PortTypeSpO2);
    logWithString(QStringLiteral("SpO2 device start with:%1").arg(name));
    return true;
}

void zkDeviceControllerView::stopSpO2()
{
    manager_.stopSpO2WithType(PortTypeSpO2);
}

void zkDeviceControllerView::checkDeviceWith(DeviceCheckHandler handler)
{
    {
        std::scoped_lock lock(handlersMutex_);
        deviceCheckHandler_ = std::move(handler);
    }
    becomeDelegateOf(manager_.currentDevice());
    manager_.deviceState();
}

void zkDeviceControllerView::reloadDeviceType()
{
    speed_ = 0.0f;
    grade_ = 0.0f;
    power_ = 0.0f;
    rpm_ = 0.0f;
    emit deviceKindChanged(currrentDeviceType());
    emit pedalRateReported(0);
}

void zkDeviceControllerView::longPress()
{
    if (sweepTimer_)
        return;
    sweepTimer_ = new QTimer(this);
    connect(sweepTimer_, &QTimer::timeout, this, [this] {
        if (rpm_ < kSweepTopRpm) {
            onReceivedErgometerRpmWithRpm(rpm_ + 1.0f);
            return;
        }
        onReceivedErgometerRpmWithRpm(0.0f);
        sweepTimer_->deleteLater();
        sweepTimer_ = nullptr;
    });
    sweepTimer_->start(kSweepStepMs);
}

} // namespace corvana
