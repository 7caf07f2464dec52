#pragma once

#include "acquisition/sim/DemoStressFeed.h"
#include "ecgtools/util/EcgBatch.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace corvana {

// Plays recorded 12-lead ECG from a demo folder in place of the amplifier, and makes the
// filler pattern recorded while the amplifier is disconnected.
//
// Thread: one feeding thread of its own, started by startECGDemoHandler; both callbacks run
// on it and must hand their work on without waiting for the main thread, which joins the
// feeding thread on a stop, restart or demo change. Start, stop and demo changes come from
// one thread; flags may be set from any thread and take effect at the next tick. Stop the
// source before the application quits.
//
// Demo folders ("Tum", ...) each hold Info.plist ("rate", "staticHR", optionally
// "stressSections"), StaticECG.dat and StressECG.dat (16-byte ECG records). With sections the
// exercise recording follows the effort the application tells it (DemoStressFeed). They are
// looked up in resources/ECGsDemo beside the program, then in the source tree, then in the
// built-in bundle ":/ECGsDemo.bundle".
class zkECGDemo
{
public:
    using ECGHandler = std::function<void(const corvana::EcgBatch& batch, bool disconnected)>;
    using HeartRateHandler = std::function<void(int64_t beatsPerMinute)>;

    static constexpr int kBatchSamples = 80;
    static constexpr int kDefaultRate = 660;
    static constexpr int64_t kDefaultStaticHR = 79;

    // The process-wide source over the demo bundle.
    static zkECGDemo& defaultECG();
    // The folder defaultECG() plays from.
    static QString demoBundlePath();

    // A source over another demo folder (tests, tools).
    explicit zkECGDemo(const QString& bundlePath);
    ~zkECGDemo();
    zkECGDemo(const zkECGDemo&) = delete;
    zkECGDemo& operator=(const zkECGDemo&) = delete;

    // Rereads Info.plist of demoName() and reopens its two recordings.
    void reloadDatas();
    bool includeDemo(const QString& name) const;
    // Switches demo: the feeding thread is stopped (call startECGDemoHandler again).
    void setDemoName(const QString& name);

    bool startECGDemoHandler(ECGHandler ecgHandler, HeartRateHandler heartRateHandler);
    // Ends the feed: a tick in flight finishes and no callback runs once it returns. Called
    // from a callback, it cannot wait: the feed ends after that tick.
    bool stop();

    void staticECG_pause() { pauseStaticDemoECG_ = true; }
    void staticECG_continue() { pauseStaticDemoECG_ = false; }
    void stressECG_pause() { pauseStressDemoECG_ = true; }
    void stressECG_continue() { pauseStressDemoECG_ = false; }
    // The demo patient's effort in METs from now on: a recording with sections follows it from
    // the resting rate. Without it, or after stopFollowingEffort, the recording plays straight on.
    void followEffort(double mets);
    void stopFollowingEffort();
    // The effort the exercise recording follows, none while it plays straight on.
    std::optional<double> followedEffort() const;
    bool pauseStaticDemoECG() const { return pauseStaticDemoECG_; }
    bool pauseStressDemoECG() const { return pauseStressDemoECG_; }

    bool demoDisconnected() const { return demoDisconnected_; }
    void setDemoDisconnected(bool disconnected) { demoDisconnected_ = disconnected; }
    bool isRunning() const { return isRunning_; }
    QDateTime startDate() const;

    int rate() const;
    int64_t staticHR() const;
    QString demoName() const;
    QStringList availableDemos() const { return availableDemos_; }

    // The disconnected pattern: 80 samples of a 250 µV square step, a new batch each call.
    static corvana::EcgBatch disconnectedECGs();

private:
    void feed();
    void tick();
    corvana::EcgBatch readStaticBatch();
    corvana::EcgBatch readStressBatch();
    // The feed's spans of the exercise recording, one batch in all; dataMutex_ held.
    corvana::EcgBatch readSpans(const std::vector<DemoStressFeed::Span>& spans);
    void openRecording(QFile& file, const QString& name, qint64 minimumBytes);

    const QString bundlePath_;
    QStringList availableDemos_;

    // Guards the demo data below against a reload while the thread reads it.
    mutable std::mutex dataMutex_;
    QString demoName_;
    int rate_ = kDefaultRate;
    int64_t staticHR_ = kDefaultStaticHR;
    QFile staticFile_;
    QFile stressFile_;
    DemoStressFeed stressFeed_;
    QDateTime startDate_;

    std::atomic<bool> pauseStaticDemoECG_{false};
    std::atomic<bool> pauseStressDemoECG_{true};
    std::atomic<bool> demoDisconnected_{false};
    std::atomic<bool> isRunning_{false};

    ECGHandler ecgHandler_;
    HeartRateHandler heartRateHandler_;
    std::thread feeder_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
};

} // namespace corvana
