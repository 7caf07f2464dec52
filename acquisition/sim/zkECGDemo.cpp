#include "acquisition/sim/zkECGDemo.h"

#include "acquisition/sim/SimLog.h"
#include "ecgtools/util/EcgRecord.h"
#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariantMap>

#include <array>
#include <chrono>

namespace corvana {

using corvana::EcgBatch;
using corvana::EcgRecord;

namespace {

constexpr qint64 kStressBlockBytes = zkECGDemo::kBatchSamples * EcgRecord::kBytes;
constexpr int16_t kFillerMicroVolts = 250;
constexpr int kFillerHighSamples = 41;
constexpr const char* kBuiltInBundle = ":/ECGsDemo.bundle";
// Far above any ECG amplifier; a larger value in a hand-edited Info.plist is a typo.
constexpr int64_t kMaxRateHz = 100000;
constexpr int64_t kMaxHeartRateBpm = 400;

// A whole number in 1..maximum from Info.plist, or the fallback when it is missing, 0 or unusable.
int64_t positiveOr(const QVariantMap& info, const QString& key, int64_t maximum, int64_t fallback)
{
    const QVariant value = info.value(key);
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (ok && number > 0 && number <= maximum)
        return number;
    if (value.isValid() && !(ok && number == 0))
        qCWarning(lcSim) << "Demo Info.plist" << key << "is not a number from 1 to" << maximum << ":" << value
                         << "- using" << fallback;
    return fallback;
}

// The filler's stored leads: every chest lead at `chest`, I at `chest`, II at a quarter of it.
EcgRecord::StoredValues fillerValues(int16_t chest)
{
    const auto limbII = static_cast<int16_t>(chest / 4);
    return {chest, limbII, chest, chest, chest, chest, chest, chest};
}

} // namespace

zkECGDemo& zkECGDemo::defaultECG()
{
    static zkECGDemo instance(demoBundlePath());
    return instance;
}

QString zkECGDemo::demoBundlePath()
{
    // Folders users may replace come first; the built-in copy is the last resort.
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        candidates << appDir + "/resources/ECGsDemo" << appDir + "/../resources/ECGsDemo";
    }
    candidates << QStringLiteral(CORVANA_SOURCE_DIR "/resources/ECGsDemo");
    for (const QString& candidate : candidates) {
        const QDir dir(candidate);
        if (dir.exists() && !dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
            return dir.canonicalPath();
    }
    return QString::fromLatin1(kBuiltInBundle);
}

zkECGDemo::zkECGDemo(const QString& bundlePath)
    : bundlePath_(bundlePath)
    , availableDemos_(QDir(bundlePath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
{
    if (availableDemos_.isEmpty())
        qCWarning(lcSim) << "No demo recordings in" << bundlePath;
    else
        demoName_ = availableDemos_.constFirst();
    reloadDatas();
}

zkECGDemo::~zkECGDemo()
{
    stop();
    // Destroyed from a callback: the feeding thread cannot be joined from itself.
    if (feeder_.joinable())
        feeder_.detach();
}

void zkECGDemo::reloadDatas()
{
    std::scoped_lock lock(dataMutex_);
    const QDir demo(QDir(bundlePath_).filePath(demoName_));
    QString error;
    const QVariantMap info = corvana::PropertyList::readFile(demo.filePath("Info.plist"), &error).toMap();
    if (info.isEmpty())
        qCWarning(lcSim) << "Demo" << demoName_ << "has no readable Info.plist:" << error;
    rate_ = static_cast<int>(positiveOr(info, QStringLiteral("rate"), kMaxRateHz, kDefaultRate));
    staticHR_ = positiveOr(info, QStringLiteral("staticHR"), kMaxHeartRateBpm, kDefaultStaticHR);
    openRecording(staticFile_, demo.filePath("StaticECG.dat"), EcgRecord::kBytes);
    openRecording(stressFile_, demo.filePath("StressECG.dat"), kStressBlockBytes);
    const qint64 stressBlocks = stressFile_.isOpen() ? stressFile_.size() / kStressBlockBytes : 0;
    stressFeed_ = DemoStressFeed::fromInfo(info.value(QStringLiteral("stressSections")), stressBlocks,
                                           double(staticHR_), double(rate_));
}

void zkECGDemo::followEffort(double mets)
{
    std::scoped_lock lock(dataMutex_);
    stressFeed_.follow(mets);
}

void zkECGDemo::stopFollowingEffort()
{
    std::scoped_lock lock(dataMutex_);
    stressFeed_.stopFollowing();
}

std::optional<double> zkECGDemo::followedEffort() const
{
    std::scoped_lock lock(dataMutex_);
    return stressFeed_.effort();
}

void zkECGDemo::openRecording(QFile& file, const QString& path, qint64 minimumBytes)
{
    file.close();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSim) << "Demo recording" << path << "cannot be opened:" << file.errorString();
        return;
    }
    // Too short a recording would make the reader rewind forever without a batch.
    if (file.size() < minimumBytes) {
        qCWarning(lcSim) << "Demo recording" << path << "holds fewer than" << minimumBytes << "bytes; not played.";
        file.close();
    }
}

bool zkECGDemo::includeDemo(const QString& name) const
{
    return availableDemos_.contains(name);
}

void zkECGDemo::setDemoName(const QString& name)
{
    if (!includeDemo(name)) {
        qCWarning(lcSim).noquote() << name << "can NOT FOUND in availableDemos.";
        return;
    }
    // The recordings are swapped only once the feeding thread has left its loop.
    stop();
    {
        std::scoped_lock lock(dataMutex_);
        demoName_ = name;
    }
    reloadDatas();
}

bool zkECGDemo::startECGDemoHandler(ECGHandler ecgHandler, HeartRateHandler heartRateHandler)
{
    if (feeder_.joinable() && feeder_.get_id() == std::this_thread::get_id()) {
        qCWarning(lcSim) << "The demo cannot be restarted from its own feeding thread.";
        return false;
    }
    stop();
    ecgHandler_ = std::move(ecgHandler);
    heartRateHandler_ = std::move(heartRateHandler);
    isRunning_ = true;
    feeder_ = std::thread(&zkECGDemo::feed, this);
    return true;
}

bool zkECGDemo::stop()
{
    {
        std::scoped_lock lock(wakeMutex_);
        isRunning_ = false;
    }
    wake_.notify_all();
    // Callers free what the callbacks use once this returns, so a tick in flight is waited for.
    if (feeder_.joinable() && feeder_.get_id() != std::this_thread::get_id())
        feeder_.join();
    return true;
}

QDateTime zkECGDemo::startDate() const
{
    std::scoped_lock lock(dataMutex_);
    return startDate_;
}

int zkECGDemo::rate() const
{
    std::scoped_lock lock(dataMutex_);
    return rate_;
}

int64_t zkECGDemo::staticHR() const
{
    std::scoped_lock lock(dataMutex_);
    return staticHR_;
}

QString zkECGDemo::demoName() const
{
    std::scoped_lock lock(dataMutex_);
    return demoName_;
}

EcgBatch zkECGDemo::disconnectedECGs()
{
    const EcgRecord::StoredValues high = fillerValues(kFillerMicroVolts);
    const EcgRecord::StoredValues low = fillerValues(-kFillerMicroVolts);
    EcgBatch batch;
    for (int i = 0; i < kBatchSamples; ++i)
        EcgRecord::appendStored(i < kFillerHighSamples ? high : low, batch);
    return batch;
}

void zkECGDemo::feed()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    {
        std::scoped_lock lock(dataMutex_);
        startDate_ = QDateTime::currentDateTime();
    }
    int64_t sendedNumber = 0;
    while (isRunning_) {
        tick();
        ++sendedNumber;
        // Absolute deadlines: time spent in the callbacks does not accumulate as drift.
        const std::chrono::duration<double> due(static_cast<double>(sendedNumber) * kBatchSamples / rate());
        std::unique_lock lock(wakeMutex_);
        wake_.wait_until(lock, start + std::chrono::duration_cast<Clock::duration>(due),
                         [this] { return !isRunning_; });
    }
}

void zkECGDemo::tick()
{
    if (demoDisconnected_) {
        if (ecgHandler_)
            ecgHandler_(disconnectedECGs(), true);
        if (demoDisconnected_)
            return;
    }
    if (!pauseStaticDemoECG_) {
        const EcgBatch batch = readStaticBatch();
        if (!batch[corvana::kLeadI].empty()) {
            if (ecgHandler_)
                ecgHandler_(batch, false);
            if (heartRateHandler_)
                heartRateHandler_(staticHR());
        }
        if (demoDisconnected_)
            return;
    }
    if (!pauseStressDemoECG_) {
        const EcgBatch batch = readStressBatch();
        if (!batch[corvana::kLeadI].empty() && ecgHandler_)
            ecgHandler_(batch, false);
    }
}

EcgBatch zkECGDemo::readStaticBatch()
{
    std::scoped_lock lock(dataMutex_);
    if (!staticFile_.isOpen())
        return {};
    std::array<char, kStressBlockBytes> block{};
    int collected = 0;
    bool rewound = false;
    while (collected < kBatchSamples) {
        char* record = block.data() + collected * EcgRecord::kBytes;
        if (staticFile_.read(record, EcgRecord::kBytes) == static_cast<qint64>(EcgRecord::kBytes)) {
            ++collected;
            rewound = false;
        } else if (!rewound) {
            staticFile_.seek(0);  // end of the recording (or a partial last record): loop
            rewound = true;
        } else {
            qCWarning(lcSim) << "Demo recording" << staticFile_.fileName() << "can no longer be read; not played.";
            staticFile_.close();
            return {};
        }
    }
    return EcgRecord::decode(reinterpret_cast<const uint8_t*>(block.data()), block.size());
}

EcgBatch zkECGDemo::readSpans(const std::vector<DemoStressFeed::Span>& spans)
{
    // A batch may join two sections at a beat boundary.
    QByteArray block;
    for (const DemoStressFeed::Span& span : spans) {
        if (!stressFile_.seek(span.firstSample * EcgRecord::kBytes))
            return {};
        block += stressFile_.read(span.samples * EcgRecord::kBytes);
    }
    if (block.size() < kStressBlockBytes)
        return {};
    return EcgRecord::decode(reinterpret_cast<const uint8_t*>(block.constData()), static_cast<std::size_t>(block.size()));
}

EcgBatch zkECGDemo::readStressBatch()
{
    std::scoped_lock lock(dataMutex_);
    if (!stressFile_.isOpen())
        return {};
    const std::vector<DemoStressFeed::Span> spans = stressFeed_.next(kBatchSamples);
    if (!spans.empty())
        return readSpans(spans);
    QByteArray block = stressFile_.read(kStressBlockBytes);
    if (block.size() < kStressBlockBytes) {
        stressFile_.seek(0);  // a partial last block is never played
        block = stressFile_.read(kStressBlockBytes);
    }
    if (block.size() < kStressBlockBytes)
        return {};
    return EcgRecord::decode(reinterpret_cast<const uint8_t*>(block.constData()), static_cast<std::size_t>(block.size()));
}

} // namespace corvana
