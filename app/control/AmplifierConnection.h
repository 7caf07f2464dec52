#pragma once

#include "acquisition/link/NSQORVAScanDelegate.h"
#include "acquisition/link/zkECGVeltroBleDelegate.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <future>
#include <memory>
#include <optional>

class QTimer;

namespace corvana {

class AmplifierOwner;
class AmplifierPanels;
class NSQORVAConnect;
class NSQORVADevice;
class NSQORVAScan;

// The link to the wireless amplifier: connects the first amplifier the scanner reports and
// starts the ECG stream, reconnects at once when the link drops, and while a phase records warns
// the clinician and keeps the recording's time with one filler batch per 80/rate s until the
// first amplifier batch after the reconnect. The connection's data pass through here on their
// way to the intake, which is how the first batch after a drop is noticed.
// Thread: main, except the data callbacks (the Bluetooth queue) and the filler hand-over (a
// short-lived thread per batch).
class AmplifierConnection : public QObject, public NSQORVAScanDelegate, public zkECGVeltroBleDelegate
{
    Q_OBJECT

public:
    static constexpr int kBatchSamples = 80;
    static constexpr int kConnectionLowFreqHz = 40;
    static constexpr int kConnectionAcFreqHz = 50;
    // After an attempt that never got the link ready, the next waits this long, so that an
    // amplifier that refuses at once is not asked again in a tight loop.
    static constexpr int kRetryAfterFailedAttemptMs = 1000;
    static inline const QString kAlertTitle = QStringLiteral("VeltroBLE Reconencting");

    // `intake` receives the amplifier's data; not owned.
    AmplifierConnection(NSQORVAScan& scanner, AmplifierOwner& owner, AmplifierPanels& panels,
                        zkECGVeltroBleDelegate* intake, QObject* parent = nullptr);
    ~AmplifierConnection() override;

    void foundDeviceName(const QString& name) override;
    void lostDeviceName(const QString&) override {}

    void connectDevice();
    void disConnectDevice();
    void filterChanged();

    NSQORVAConnect* connecter() const { return connecter_.get(); }
    std::shared_ptr<NSQORVADevice> targetDevice() const { return targetDevice_; }
    bool fillerRunning() const;
    // 80/rate s in whole milliseconds; none for a rate of zero or less.
    static std::optional<int> fillerIntervalMs(int rate);

    // The connection's data (Bluetooth queue).
    void dataReceivedWithData(const EcgBatch& batch) override;
    void heartBeatRateDetectedWithHbr(int hbr) override;
    void dataErrorDetectedWithError(const DecoderError& error) override;
    void leadsConnectivityStatusUpdatedWithI(bool I, bool II, bool III, bool aVR, bool aVL, bool aVF, bool V1,
                                             bool V2, bool V3, bool V4, bool V5, bool V6) override;

private:
    QString deviceName() const;
    void linkReady();
    void linkLost(const QString& error);
    void startFiller();
    void stopFiller();
    void fillerTick();
    void alertStop();

    NSQORVAScan& scanner_;
    AmplifierOwner& owner_;
    AmplifierPanels& panels_;
    zkECGVeltroBleDelegate* intake_;
    std::shared_ptr<NSQORVADevice> targetDevice_;
    std::unique_ptr<NSQORVAConnect> connecter_;
    bool readySinceAttempt_ = false;
    bool alertShown_ = false;
    QTimer* fillerTimer_ = nullptr;
    int fillerRate_ = 0;
    std::future<void> fillerHandOver_;
    // Set from a drop that warned until the first batch after it; read on the Bluetooth queue.
    std::atomic<bool> waitingForAmplifier_{false};
};

} // namespace corvana
