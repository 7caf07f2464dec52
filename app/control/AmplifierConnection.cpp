/*
 * Runs the amplifier link as a loop: a found name leads to connectDevice, whose callbacks end in
 * linkReady or linkLost, and linkLost schedules connectDevice again. Each attempt builds a new
 * connecter, while the target device is kept between attempts. A drop during recording also raises
 * the warning and starts a timer that feeds filler batches to the owner. waitingForAmplifier_
 * joins the two threads: the main thread sets it after a drop, and the first data callback clears
 * it and queues the clean-up back to the main thread.
 */
#include "app/control/AmplifierConnection.h"

#include "acquisition/link/NSQORVAConnect.h"
#include "acquisition/link/NSQORVAScan.h"
#include "acquisition/sim/zkECGDemo.h"
#include "app/control/AmplifierOwner.h"
#include "app/control/AmplifierPanels.h"
#include "app/control/ControlLog.h"
#include "app/control/MainScreenState.h"

#include <QTimer>

namespace corvana {

namespace {

constexpr int kEmgSmoothLevel = 2;

int smoothLevel(const AmplifierFilters& filters)
{
    return filters.emg ? kEmgSmoothLevel : 0;
}

// Counts every state but these three as recording, so a drop while a test is being saved also
// warns and starts the filler.
bool phaseRecording(int64_t state)
{
    return state != MainScreenState::kHome && state != MainScreenState::kPrepared && state != MainScreenState::kReview;
}

} // namespace

AmplifierConnection::AmplifierConnection(NSQORVAScan& scanner, AmplifierOwner& owner, AmplifierPanels& panels,
                                         zkECGVeltroBleDelegate* intake, QObject* parent)
    : QObject(parent)
    , scanner_(scanner)
    , owner_(owner)
    , panels_(panels)
    , intake_(intake)
{
}

AmplifierConnection::~AmplifierConnection()
{
    // The filler stops first so that no tick can start another hand-over; the last one is then
    // waited for, because its thread still uses this object and the owner.
    stopFiller();
    if (connecter_)
        connecter_->setDelegate(nullptr);
    if (fillerHandOver_.valid())
        fillerHandOver_.wait();
}

void AmplifierConnection::foundDeviceName(const QString& name)
{
    // A name the scanner cannot resolve leaves the target empty and the scan running; scanning
    // stops only once there is a device to connect.
    targetDevice_ = scanner_.getQORVADeviceWithName(name);
    if (!targetDevice_)
        return;
    scanner_.stop_scan();
    connectDevice();
}

QString AmplifierConnection::deviceName() const
{
    return targetDevice_ ? targetDevice_->peripheral()->name() : QString();
}

void AmplifierConnection::connectDevice()
{
    if (!targetDevice_) {
        qCInfo(lcControl, "No target device, can NOT connnect it.");
        return;
    }
    panels_.setAmplifierState(AmplifierPanels::Connecting, deviceName());
    // The assignment below destroys the old connecter, so it is detached from this object first.
    if (connecter_)
        connecter_->setDelegate(nullptr);
    connecter_ = std::make_unique<NSQORVAConnect>();
    connecter_->setDelegate(this);
    connecter_->setManager(scanner_.manager());
    connecter_->setCurrentQueue(scanner_.currentQueue());
    connecter_->updateFiltersWithSmoothLevel(smoothLevel(owner_.filters()), kConnectionLowFreqHz,
                                             kConnectionAcFreqHz);
    // The panels hold a raw pointer, and the previous connecter is already gone, so they must be
    // given the new one on each attempt.
    panels_.setConnecterECG(connecter_.get());
    // Cleared before connect, so that a ready callback, however early, is not overwritten.
    readySinceAttempt_ = false;
    const bool started = connecter_->connect(
        targetDevice_, [this] { linkReady(); },
        [](qint64 step) {
            static const char* const texts[] = {"VeltroBLE Connecting ...", "Discover Characteristics.", nullptr,
                                                "Build Credits.", "Init device.", "Re init device."};
            // Steps outside the table, and step 2 with its null text, are passed over without a
            // log line.
            if (step >= 0 && step < qint64(std::size(texts)) && texts[step])
                qCInfo(lcControl, "%s", texts[step]);
        },
        [this](const BleError& error) { linkLost(error.message); });
    if (!started) {
        qCInfo(lcControl, "connect divece failed.");
        qCInfo(lcControl, "delegate, manager, currentQueue can't be nil.");
    }
}

void AmplifierConnection::disConnectDevice()
{
    if (!connecter_)
        return;
    // The stream is stopped before the link is closed. The connecter and the target device stay,
    // so connectDevice can be called again for the same amplifier.
    if (connecter_->collecting())
        connecter_->collect_stop();
    connecter_->disConnectWith([](const BleOptionalError&) {});
}

void AmplifierConnection::filterChanged()
{
    if (!connecter_)
        return;
    // The settings hold the frequencies as floats and the connecter takes whole hertz: the casts
    // drop the fraction, so 35.5 becomes 35.
    const AmplifierFilters filters = owner_.filters();
    if (!connecter_->updateFiltersWithSmoothLevel(smoothLevel(filters), qint64(filters.lowPassHz),
                                                  qint64(filters.mainsHz)))
        qCInfo(lcControl, "set filter failed.");
}

void AmplifierConnection::linkReady()
{
    readySinceAttempt_ = true;
    const int rate = targetDevice_->rate();
    panels_.setECGRate(float(rate));
    panels_.setAmplifierState(AmplifierPanels::Connected, deviceName());
    panels_.setAmplifierRate(rate);
    // Collecting starts last, once the real-time view has its rate. The warning and the filler are
    // left alone here: they end with the first batch, not with the link.
    connecter_->collect_start();
}

void AmplifierConnection::linkLost(const QString& error)
{
    qCInfo(lcControl).noquote() << "Veltro connect With Error:" << error;
    panels_.setAmplifierState(AmplifierPanels::Lost, QString());
    // Goes through the event loop even with no delay: connectDevice destroys the connecter, whose
    // own callback is running here. A link that had been ready is retried with 0 ms, a failed
    // attempt after 1000 ms.
    QTimer::singleShot(readySinceAttempt_ ? 0 : kRetryAfterFailedAttemptMs, this, &AmplifierConnection::connectDevice);
    // The retry above is scheduled in any state; only the warning and the filler depend on a
    // recording phase and are left out in demo mode.
    if (!phaseRecording(owner_.currentState()) || owner_.openDemo())
        return;
    // A second drop while the warning is up keeps that warning.
    if (!alertShown_) {
        alertShown_ = true;
        panels_.showDisconnectAlert(
            kAlertTitle,
            QStringLiteral("An unexpected error has occurred about VeltroBLE \"%1\", Please check the following "
                           "items:\n\nBattery\nDistance\nPower ON\n\nThis alert will close after reconnect.")
                .arg(deviceName()),
            [this] { alertStop(); });
    }
    startFiller();
    // Set after startFiller, which may go through stopFiller and clear it. It is set even when no
    // filler could start, since the first batch must still dismiss the warning.
    waitingForAmplifier_ = true;
}

std::optional<int> AmplifierConnection::fillerIntervalMs(int rate)
{
    if (rate <= 0)
        return std::nullopt;
    // At 500 samples per second, 500 / 80 is 6.25 batches per second, so one batch lasts 0.16 s
    // and the result is 160 ms. At 300 it is 266.67 ms, rounded to 267.
    const float seconds = 1.0f / (float(rate) / float(kBatchSamples));
    return qRound(seconds * 1000.0f);
}

bool AmplifierConnection::fillerRunning() const
{
    return fillerTimer_ != nullptr;
}

void AmplifierConnection::startFiller()
{
    const int rate = targetDevice_->rate();
    const auto interval = fillerIntervalMs(rate);
    if (!interval) {
        // The amplifier never told its rate: no batch length, so no filler.
        qCInfo(lcControl, "No filler ECG without a sampling rate.");
        return;
    }
    // A reconnect that fails again must not restart the filler, or its batches would never come.
    if (fillerTimer_ && fillerRate_ == rate)
        return;
    stopFiller();
    fillerRate_ = rate;
    fillerTimer_ = new QTimer(this);
    fillerTimer_->setTimerType(Qt::PreciseTimer);
    connect(fillerTimer_, &QTimer::timeout, this, &AmplifierConnection::fillerTick);
    fillerTimer_->start(*interval);
}

void AmplifierConnection::stopFiller()
{
    // Cleared even when no timer runs, so a later batch queues no clean-up for a drop that is
    // already dealt with.
    waitingForAmplifier_ = false;
    if (!fillerTimer_)
        return;
    fillerTimer_->stop();
    fillerTimer_->deleteLater();
    fillerTimer_ = nullptr;
}

void AmplifierConnection::fillerTick()
{
    // Waiting for the previous batch keeps the batches in order with at most one under way. The
    // rate is copied into the task, so its thread does not read fillerRate_ while the main thread
    // may change it.
    if (fillerHandOver_.valid())
        fillerHandOver_.wait();
    fillerHandOver_ = std::async(std::launch::async, [this, rate = fillerRate_] {
        owner_.appendECG(zkECGDemo::disconnectedECGs(), rate, true);
    });
}

void AmplifierConnection::alertStop()
{
    // The filler stops before the test is ended, so no further tick adds a batch meanwhile.
    // Reconnecting goes on.
    stopFiller();
    alertShown_ = false;
    owner_.endButtonAction();
}

void AmplifierConnection::dataReceivedWithData(const EcgBatch& batch)
{
    // Exchange reads and clears the flag in one step, so one batch per drop queues the clean-up.
    // The timer and the panels belong to the main thread, hence the queued call; the batch itself
    // goes on to the intake at once.
    if (waitingForAmplifier_.exchange(false)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                stopFiller();
                if (alertShown_) {
                    alertShown_ = false;
                    panels_.dismissDisconnectAlert();
                }
            },
            Qt::QueuedConnection);
    }
    if (intake_)
        intake_->dataReceivedWithData(batch);
}

// Passed on in the calling thread, as in the two callbacks below; without an intake the data are
// dropped.
void AmplifierConnection::heartBeatRateDetectedWithHbr(int hbr)
{
    if (intake_)
        intake_->heartBeatRateDetectedWithHbr(hbr);
}

void AmplifierConnection::dataErrorDetectedWithError(const DecoderError& error)
{
    if (intake_)
        intake_->dataErrorDetectedWithError(error);
}

void AmplifierConnection::leadsConnectivityStatusUpdatedWithI(bool I, bool II, bool III, bool aVR, bool aVL, bool aVF,
                                                              bool V1, bool V2, bool V3, bool V4, bool V5, bool V6)
{
    if (intake_)
        intake_->leadsConnectivityStatusUpdatedWithI(I, II, III, aVR, aVL, aVF, V1, V2, V3, V4, V5, V6);
}

} // namespace corvana
