#include "app/records/NSStressTestDataManager.h"

#include "app/records/RecordingFile.h"
#include "app/records/RecordsLog.h"
#include "app/records/STBlock.h"
#include "app/records/StageMarks.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/TestEndNote.h"
#include "ecgtools/util/EcgRecord.h"
#include "ecgtools/util/Tolvane.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace corvana {

namespace {

constexpr std::array<const char*, 6> kBaseNames = {"spO2.dat", "hr.dat", "ecg.dat", "STIndex.dat", "STContent.dat",
                                                   "device.dat"};
constexpr std::size_t kValueBytes = 2;
constexpr std::size_t kIndexEntryBytes = 8;
constexpr std::size_t kCopyChunkBytes = 1 << 16;

bool isPhase(int type)
{
    return type >= NSStressTestDataManager::kWarmUp && type <= NSStressTestDataManager::kRunning;
}

bool hasHandles(int type)
{
    return type >= NSStressTestDataManager::kWorking && type <= NSStressTestDataManager::kRunning;
}

QString prefixOf(int type)
{
    switch (type) {
    case NSStressTestDataManager::kWarmUp:
        return QStringLiteral("warnup");
    case NSStressTestDataManager::kDeepBreathing:
        return QStringLiteral("deepbreathing");
    case NSStressTestDataManager::kRunning:
        return QStringLiteral("running");
    case NSStressTestDataManager::kSwap:
        return QStringLiteral("swap");
    default:
        return QString();
    }
}

// Whole part of a record position; nothing for positions before the first record.
std::optional<int64_t> wholeIndex(double position)
{
    // Far beyond any recording, and small enough that no byte offset of it overflows.
    constexpr double kBeyondEveryFile = 0x1p40;
    const double index = std::trunc(position);
    if (std::isnan(index) || index < 0.0)
        return std::nullopt;
    return int64_t(std::min(index, kBeyondEveryFile));
}

struct IndexEntry
{
    int64_t offset = 0;
    int64_t length = 0;
};

// The block an ST index entry points at, when it lies wholly inside the content file.
std::optional<IndexEntry> blockOf(const RecordingFile& index, const RecordingFile& content, int64_t second)
{
    uint8_t entry[kIndexEntryBytes];
    if (!index.readAt(second * int64_t(kIndexEntryBytes), entry, sizeof entry))
        return std::nullopt;
    const IndexEntry block{qFromLittleEndian<int32_t>(entry), qFromLittleEndian<int32_t>(entry + 4)};
    if (block.offset < 0 || block.length < int64_t(STBlock::kLengthsBytes) || block.length > STBlock::kMaxBytes
        || block.offset + block.length > content.size()) {
        qCWarning(lcRecords) << "ST block of second" << second << "lies outside the recording; not read.";
        return std::nullopt;
    }
    return block;
}

bool appendIndexEntry(RecordingFile& index, int64_t offset, int64_t length)
{
    uint8_t entry[kIndexEntryBytes];
    qToLittleEndian(int32_t(offset), entry);
    qToLittleEndian(int32_t(length), entry + 4);
    return index.append(entry, sizeof entry).has_value();
}

// Copies the records of `from` starting at `first` to the end of `to`.
bool copyRecords(const RecordingFile& from, RecordingFile& to, int64_t first, int64_t end, std::size_t recordBytes)
{
    const int64_t perChunk = int64_t(std::max<std::size_t>(1, kCopyChunkBytes / recordBytes));
    std::vector<uint8_t> chunk;
    for (int64_t at = first; at < end; at += perChunk) {
        const int64_t records = std::min(perChunk, end - at);
        chunk.resize(std::size_t(records) * recordBytes);
        if (!from.readAt(at * int64_t(recordBytes), chunk.data(), chunk.size()) || !to.append(chunk.data(), chunk.size()))
            return false;
    }
    return true;
}

// Why the folder at `path` could not be opened as this user's own, with the errno of the attempt.
QString whyNotReached(const QString& path, int error)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (error == ENOENT)
        return QStringLiteral("its folder %1 is missing").arg(shown);
    // Another account's folder, or a link or file of anyone's.
    if (error == EPERM || error == ENOTDIR)
        return QStringLiteral("its folder %1 cannot be read: what stands at its name is not this user's own folder")
            .arg(shown);
    return QStringLiteral("its folder %1 cannot be read: %2").arg(shown, qt_error_string(error));
}

bool replaceBy(const QString& source, const QString& target)
{
    QFile::remove(target);
    return QFile::rename(source, target);
}

// The errno of looking the entry up in the open folder; 0 when it is there. Only ENOENT says it
// is not: a folder that lost its search right shows none of its entries, and hides none.
int lookUpError(int folder, const QString& name)
{
    struct stat entry = {};
    return ::fstatat(folder, QFile::encodeName(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

// Why the open folder's entries cannot be reached at all, for the user; empty when they can.
QString folderRefusesLookUps(int folder)
{
    const int error = lookUpError(folder, QStringLiteral("."));
    return error == 0 ? QString()
                      : QStringLiteral("the test's folder can no longer be searched: %1").arg(qt_error_string(error));
}

// Why `source` could not be renamed to `target` in the open folder, where `target` is never
// replaced; empty when it was.
QString renamedIn(int folder, const QString& source, const QString& target)
{
    const int there = lookUpError(folder, target);
    if (there == 0)
        return QStringLiteral("%1 is there already").arg(target);
    if (there != ENOENT)
        return qt_error_string(there);
    if (::renameat(folder, QFile::encodeName(source).constData(), folder, QFile::encodeName(target).constData()) == 0)
        return QString();
    return qt_error_string(errno);
}

// The files the folder refused to move, each with why: said once when the folder refused them all
// alike (a read-only disk, a folder not writable), as six lines of one cause would hide it.
QStringList movesRefused(const QList<std::pair<QString, QString>>& refused)
{
    QStringList causes;
    for (const auto& each : refused)
        causes.append(each.second);
    causes.removeDuplicates();
    if (refused.size() > 1 && causes.size() == 1)
        return {QStringLiteral("its folder refuses the moving of its recording files (%1)").arg(causes.first())};
    QStringList lines;
    for (const auto& [name, why] : refused)
        lines.append(QStringLiteral("%1: %2").arg(name, why));
    return lines;
}

// Why the entry of the open folder that an open refused with `openError` may hold what it cannot
// give; empty when the folder shows it is not there.
QString whyNotOpened(int folder, const QString& name, int openError)
{
    const int error = lookUpError(folder, name);
    if (error == ENOENT)
        return QString();
    return QStringLiteral("%1: cannot be opened (%2)").arg(name, qt_error_string(error == 0 ? openError : error));
}

// A phase file whose copy of the newest seconds failed with `error`; the recording stays whole in
// the swap file.
QString notCopiedText(const QString& phaseName, const QString& swapName, int error)
{
    return QStringLiteral("%1 could not be written (%2); the whole recording stays in %3")
        .arg(phaseName, qt_error_string(error), swapName);
}

template <typename Value>
std::vector<Value> valuesOf(const std::vector<uint8_t>& bytes, std::size_t recordBytes,
                            Value (*decode)(const uint8_t*))
{
    std::vector<Value> values;
    values.reserve(bytes.size() / recordBytes);
    for (std::size_t at = 0; at + recordBytes <= bytes.size(); at += recordBytes)
        values.push_back(decode(bytes.data() + at));
    return values;
}

int16_t value16(const uint8_t* bytes)
{
    return qFromLittleEndian<int16_t>(bytes);
}

NSSpeedObject deviceRecord(const uint8_t* bytes)
{
    return *NSSpeedObject::initWithData(bytes, NSSpeedObject::objectSize());
}

} // namespace

NSStressTestDataManager& NSStressTestDataManager::shared()
{
    static NSStressTestDataManager manager;
    return manager;
}

NSStressTestDataManager::NSStressTestDataManager() = default;

NSStressTestDataManager::~NSStressTestDataManager()
{
    closeFolder();
}

QString NSStressTestDataManager::targetFileForType(int type, const QString& baseName) const
{
    std::scoped_lock lock(file_mutex);
    return namedPath_.isEmpty() ? QString() : namedPath_ + u'/' + fileNameFor(type, baseName);
}

QString NSStressTestDataManager::reachedFolder() const
{
    std::scoped_lock lock(file_mutex);
    return folderPath_;
}

QString NSStressTestDataManager::folderNotReached() const
{
    std::scoped_lock lock(file_mutex);
    return notReached_;
}

QString NSStressTestDataManager::fileNameFor(int type, const QString& baseName)
{
    return type == kWorking ? baseName : prefixOf(type) + u'_' + baseName;
}

QString NSStressTestDataManager::fileNameFor(int type, Kind kind)
{
    return fileNameFor(type, QString::fromLatin1(kBaseNames[kind]));
}

QString NSStressTestDataManager::pathFor(int type, const QString& baseName) const
{
    return folderPath_ + u'/' + fileNameFor(type, baseName);
}

QString NSStressTestDataManager::pathFor(int type, Kind kind) const
{
    return folderPath_ + u'/' + fileNameFor(type, kind);
}

RecordingFile* NSStressTestDataManager::handle(int type, Kind kind) const
{
    return hasHandles(type) ? files_[std::size_t(type)][kind].get() : nullptr;
}

RecordingFile* NSStressTestDataManager::workingFile(Kind kind)
{
    std::unique_ptr<RecordingFile>& file = files_[kWorking][kind];
    if (file || folderPath_.isEmpty())
        return file.get();
    file = RecordingFile::create(pathFor(kWorking, kind));
    if (!file)
        return nullptr;
    // The folder too: a file synced under a name the disk never kept is lost all the same.
    if (!folderWatched_)
        sync_.watch(::fcntl(folderFd_, F_DUPFD_CLOEXEC, 0));
    folderWatched_ = true;
    sync_.watch(file->duplicate());
    return file.get();
}

RecordingFile* NSStressTestDataManager::phaseFileOpenedOnDemand(int type, Kind kind)
{
    // The working files are only ever opened by their writers: a handle opened here for
    // reading would make every later append of the phase fail.
    if (isPhase(type) && !files_[std::size_t(type)][kind] && !folderPath_.isEmpty())
        files_[std::size_t(type)][kind] = RecordingFile::openForReading(pathFor(type, kind));
    return handle(type, kind);
}

void NSStressTestDataManager::appendECGs(const EcgBatch& batch)
{
    std::scoped_lock lock(file_mutex);
    if (folderPath_.isEmpty()) {
        qCWarning(lcRecords) << "Current StressTest is nil.";
        return;
    }
    // After a refused write a later batch would land early and shift every sample after it.
    if (refused_[kECGFile])
        return;
    const bool created = !files_[kWorking][kECGFile];
    RecordingFile* file = workingFile(kECGFile);
    if (created) {
        indexNum_[kWorking] = 0;
        if (!file)
            qCWarning(lcRecords) << "ECG save file open failed.";
    }
    const std::optional<std::size_t> samples = EcgRecord::sampleCount(batch);
    if (!samples) {
        qCWarning(lcRecords) << "ECG batch with a lead shorter than lead I; not stored.";
        return;
    }
    if (*samples > kMaxBatchSamples) {
        qCWarning(lcRecords) << "内存不够！ 本次要存储的ECG超过了单次存储的最长限制。";
        return;
    }
    if (!file) {
        stopSaving(kECGFile);
        return;
    }
    for (std::size_t i = 0; i < *samples; ++i)
        EcgRecord::packSample(batch, i, swapECG_.data() + EcgRecord::kStoredLeads * i);
    // Only samples that reached the file count: the durations and windows are read from it.
    if (file->append(swapECG_.data(), *samples * EcgRecord::kBytes))
        indexNum_[kWorking] += *samples;
    else
        stopSaving(kECGFile);
}

std::optional<float> NSStressTestDataManager::savingStoppedAt() const
{
    std::scoped_lock lock(file_mutex);
    return savedUntil_;
}

bool NSStressTestDataManager::syncRecording()
{
    std::scoped_lock lock(file_mutex);
    if (sync_.syncNow(writtenSeconds()) && !sync_.failed())
        return true;
    holdAtLastSync();
    return false;
}

float NSStressTestDataManager::writtenSeconds() const
{
    const float samplesPerSecond = rate();
    const float ecg = samplesPerSecond > 0.0f ? float(indexNum_[kWorking].load()) / samplesPerSecond
                                              : existStressDuration_.load();
    // A record step late on a busy main thread leaves the ECG seconds ahead of the other files.
    return std::min(ecg, float(wholeSteps_));
}

void NSStressTestDataManager::stopSaving(Kind kind)
{
    refused_[kind] = true;
    qCWarning(lcRecords) << "Writing" << pathFor(kWorking, kind) << "failed; the file takes no more of this phase.";
    if (savedUntil_)
        return;
    // What was written is the disk's only once it is synced: a failing disk keeps what the last sync held.
    const float written = writtenSeconds();
    savedUntil_ = sync_.syncNow(written) && !sync_.failed() ? written : sync_.synced();
    qCWarning(lcRecords) << "The recording has stopped being saved at" << *savedUntil_ << "s.";
    tellSavingStopped();
}

bool NSStressTestDataManager::refusedBySync()
{
    if (!sync_.failed())
        return false;
    const bool first = !savedUntil_;
    holdAtLastSync();
    if (first)
        tellSavingStopped();
    return true;
}

void NSStressTestDataManager::holdAtLastSync()
{
    // Seconds written on after a refused sync would follow a hole of lost ones.
    refused_.fill(true);
    if (savedUntil_)
        return;
    savedUntil_ = sync_.synced();
    qCWarning(lcRecords) << "The disk refused to sync the recording; it holds" << *savedUntil_ << "s of it.";
}

void NSStressTestDataManager::tellSavingStopped() const
{
    // Once a phase: the test goes on on screen, and a failing disk fails again every second.
    Tolvane::alertWith(TestEndNote::savedUntilText(*savedUntil_)
                       + QStringLiteral("\nThe test goes on on screen; its review and report end there."));
}

void NSStressTestDataManager::appendPerSecond(Kind kind, const void* bytes, std::size_t length)
{
    std::scoped_lock lock(file_mutex);
    if (refused_[kind] || refusedBySync())
        return;
    RecordingFile* file = workingFile(kind);
    if (!file || !file->append(bytes, length))
        stopSaving(kind);
    else if (kind == kHRFile)
        existStressDuration_.store(existStressDuration_.load() + 1.0f);
}

void NSStressTestDataManager::appendLow16Bits(Kind kind, int64_t value)
{
    uint8_t bytes[kValueBytes];
    qToLittleEndian(uint16_t(uint64_t(value)), bytes);
    appendPerSecond(kind, bytes, sizeof bytes);
}

void NSStressTestDataManager::appendHR(int64_t heartRate)
{
    appendLow16Bits(kHRFile, heartRate);
}

void NSStressTestDataManager::appendSpO2(int64_t spo2)
{
    appendLow16Bits(kSpO2File, spo2);
}

void NSStressTestDataManager::appendTreanmillSpeed(float speed, float slope, float power, float rpm)
{
    const NSSpeedObject::Record record = NSSpeedObject(speed, slope, power, rpm).convertData();
    appendPerSecond(kDeviceFile, record.data(), record.size());
}

void NSStressTestDataManager::appendSTtemplates(const std::vector<std::vector<int16_t>>& templates,
                                                const std::vector<int16_t>& STuv, const std::vector<float>& STslope,
                                                int16_t posZ, int16_t posJ, int16_t posJms)
{
    const std::vector<uint8_t> block = STBlock::encode(templates, STuv, STslope, posZ, posJ, posJms);
    std::scoped_lock lock(file_mutex);
    if (refused_[kSTIndexFile] || refusedBySync())
        return;
    RecordingFile* index = workingFile(kSTIndexFile);
    RecordingFile* content = workingFile(kSTContentFile);
    if (!index || !content) {
        stopSaving(kSTIndexFile);
        return;
    }
    // The entry goes in only once its block is wholly written, so an entry never points at a
    // block that is not there.
    const std::optional<int64_t> offset = content->append(block.data(), block.size());
    if (!offset || *offset > std::numeric_limits<int32_t>::max() - int64_t(block.size())
        || !appendIndexEntry(*index, *offset, int64_t(block.size())))
        stopSaving(kSTIndexFile);
    else
        ++wholeSteps_;
    // The step's last record: the second is whole in every file.
    sync_.request(writtenSeconds());
}

void NSStressTestDataManager::markStages(const StressTest& test)
{
    const std::vector<uint8_t> marks = StageMarks::encode(test);
    std::scoped_lock lock(file_mutex);
    if (folderPath_.isEmpty() || stageMarksRefused_)
        return;
    if (!stageMarks_) {
        stageMarks_ = RecordingFile::create(folderPath_ + u'/' + StageMarks::kFileName);
        const std::vector<uint8_t> room(StageMarks::kBytes);
        if (!stageMarks_ || !stageMarks_->append(room.data(), room.size())) {
            qCWarning(lcRecords) << "The stage marks cannot be made; the store alone keeps the stage changes.";
            stageMarks_.reset();
            stageMarksRefused_ = true;
            return;
        }
        sync_.watch(stageMarks_->duplicate());
    }
    if (!stageMarks_->overwriteAt(0, marks.data(), marks.size()))
        qCWarning(lcRecords) << "Writing the stage marks failed.";
}

float NSStressTestDataManager::durationWithType(int type) const
{
    const float samplesPerSecond = rate();
    if (!hasHandles(type) || samplesPerSecond <= 0.0f)
        return 0.0f;
    return float(indexNum_[std::size_t(type)].load()) / samplesPerSecond;
}

std::optional<EcgBatch> NSStressTestDataManager::loadECGSamplesWithType(int type, uint64_t first, uint64_t count)
{
    std::vector<uint8_t> bytes;
    {
        std::scoped_lock lock(file_mutex);
        const RecordingFile* file = phaseFileOpenedOnDemand(type, kECGFile);
        if (!file || count == 0)
            return std::nullopt;
        const uint64_t recorded = uint64_t(file->size()) / EcgRecord::kBytes;
        if (first >= recorded || count > recorded - first)
            return std::nullopt;
        bytes.resize(count * EcgRecord::kBytes);
        if (!file->readAt(int64_t(first * EcgRecord::kBytes), bytes.data(), bytes.size()))
            return std::nullopt;
    }
    return EcgRecord::decode(bytes.data(), bytes.size());
}

std::optional<EcgBatch> NSStressTestDataManager::loadECGsWithType(int type, float from, float to)
{
    if (!hasHandles(type))
        return std::nullopt;
    const double samplesPerSecond = rate();
    const double available = double(indexNum_[std::size_t(type)].load());
    const double first = std::trunc(std::max(0.0, double(from) * samplesPerSecond));
    if (!(first < available))
        return std::nullopt;
    const double length = std::trunc(double(to) * samplesPerSecond - first);
    // A window longer than the whole recording has no place to be moved back to.
    if (!(length > 0.0) || length > available)
        return std::nullopt;
    const double start = first + length < available ? first : available - length;
    return loadECGSamplesWithType(type, uint64_t(start), uint64_t(length));
}

uint16_t NSStressTestDataManager::valueOrLast(int type, Kind kind, double position) const
{
    std::scoped_lock lock(file_mutex);
    const RecordingFile* file = handle(type, kind);
    const int64_t records = file ? file->size() / int64_t(kValueBytes) : 0;
    uint8_t value[kValueBytes];
    if (records == 0)
        return 0;
    const int64_t record = std::min(wholeIndex(position).value_or(0), records - 1);
    return file->readAt(record * int64_t(kValueBytes), value, sizeof value) ? qFromLittleEndian<uint16_t>(value) : 0;
}

float NSStressTestDataManager::recordedSeconds(int type) const
{
    std::scoped_lock lock(file_mutex);
    int64_t seconds = 0;
    const auto reach = [&](Kind kind, int64_t recordBytes) {
        const RecordingFile* file = handle(type, kind);
        seconds = std::max(seconds, file ? file->size() / recordBytes : 0);
    };
    // One record step writes record s of every file: its count is the seconds recorded.
    reach(kHRFile, int64_t(kValueBytes));
    reach(kSTIndexFile, int64_t(kIndexEntryBytes));
    reach(kSpO2File, int64_t(kValueBytes));
    reach(kDeviceFile, int64_t(NSSpeedObject::objectSize()));
    return float(seconds);
}

uint16_t NSStressTestDataManager::loadHRFor(float second, int type) const
{
    return valueOrLast(type, kHRFile, second);
}

uint16_t NSStressTestDataManager::loadSpO2For(float second, int type) const
{
    return valueOrLast(type, kSpO2File, second);
}

std::optional<NSSpeedObject> NSStressTestDataManager::loadSpeedFor(float second, int type) const
{
    std::scoped_lock lock(file_mutex);
    const RecordingFile* file = handle(type, kDeviceFile);
    NSSpeedObject::Record record{};
    const int64_t index = wholeIndex(second).value_or(0);
    if (!file || !file->readAt(index * int64_t(record.size()), record.data(), record.size()))
        return std::nullopt;
    return NSSpeedObject::initWithData(record.data(), record.size());
}

std::optional<std::vector<uint8_t>> NSStressTestDataManager::readSTBlock(float second, int type) const
{
    std::scoped_lock lock(file_mutex);
    const RecordingFile* index = handle(type, kSTIndexFile);
    const RecordingFile* content = handle(type, kSTContentFile);
    const std::optional<int64_t> at = wholeIndex(second);
    if (!index || !content || !at)
        return std::nullopt;
    const std::optional<IndexEntry> block = blockOf(*index, *content, *at);
    if (!block)
        return std::nullopt;
    std::vector<uint8_t> bytes(std::size_t(block->length));
    if (!content->readAt(block->offset, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

bool NSStressTestDataManager::loadSTAt(float second, int type, STSecond& out) const
{
    const std::optional<std::vector<uint8_t>> bytes = readSTBlock(second, type);
    if (!bytes)
        return false;
    std::optional<STSecond> decoded = STBlock::decode(bytes->data(), bytes->size());
    if (!decoded) {
        qCWarning(lcRecords) << "ST block of second" << second << "is damaged; not read.";
        return false;
    }
    out = std::move(*decoded);
    return true;
}

std::optional<std::array<int16_t, 12>> NSStressTestDataManager::loadSTAt(float second, int type) const
{
    STSecond read;
    if (!loadSTAt(second, type, read))
        return std::nullopt;
    return read.STuv;
}

std::optional<std::array<float, 12>> NSStressTestDataManager::loadSTSlopesAt(float second, int type) const
{
    STSecond read;
    if (!loadSTAt(second, type, read))
        return std::nullopt;
    return read.STslope;
}

std::array<std::vector<int16_t>, 12> NSStressTestDataManager::existSTsArrayWithType(int type) const
{
    std::array<std::vector<int16_t>, 12> levels;
    const float seconds = durationWithType(type);
    if (!(seconds > 0.0f))
        return levels;
    for (int64_t s = 0;; ++s) {
        const std::optional<std::array<int16_t, 12>> read = loadSTAt(float(s), type);
        if (!read)
            break;
        for (std::size_t lead = 0; lead < levels.size(); ++lead)
            levels[lead].push_back((*read)[lead]);
        if (!(float(s + 1) < seconds))
            break;
    }
    return levels;
}

std::optional<std::vector<uint8_t>> NSStressTestDataManager::wholeFile(int type, Kind kind)
{
    if (!currentStressTest_)
        return std::nullopt;
    std::scoped_lock lock(file_mutex);
    const RecordingFile* file = phaseFileOpenedOnDemand(type, kind);
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes(std::size_t(file->size()));
    if (!file->readAt(0, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<int16_t>> NSStressTestDataManager::existHeartRatesArrayWithType(int type)
{
    const std::optional<std::vector<uint8_t>> bytes = wholeFile(type, kHRFile);
    return bytes ? std::optional(valuesOf(*bytes, kValueBytes, value16)) : std::nullopt;
}

std::optional<std::vector<int16_t>> NSStressTestDataManager::existSpO2sArrayWithType(int type)
{
    const std::optional<std::vector<uint8_t>> bytes = wholeFile(type, kSpO2File);
    return bytes ? std::optional(valuesOf(*bytes, kValueBytes, value16)) : std::nullopt;
}

std::optional<std::vector<NSSpeedObject>> NSStressTestDataManager::existSpeedArrayWithType(int type)
{
    const std::optional<std::vector<uint8_t>> bytes = wholeFile(type, kDeviceFile);
    return bytes ? std::optional(valuesOf(*bytes, NSSpeedObject::objectSize(), deviceRecord)) : std::nullopt;
}

void NSStressTestDataManager::closeWorkingFiles()
{
    for (std::unique_ptr<RecordingFile>& file : files_[kWorking])
        file.reset();
    sync_.forget();
    folderWatched_ = false;
    stageMarks_.reset();
    stageMarksRefused_ = false;
    indexNum_[kWorking] = 0;
    existStressDuration_ = 0.0f;
    wholeSteps_ = 0;
    refused_ = {};
    savedUntil_.reset();
}

void NSStressTestDataManager::reStart()
{
    std::scoped_lock lock(file_mutex);
    closeWorkingFiles();
    if (folderPath_.isEmpty())
        return;
    for (int kind = 0; kind < kKinds; ++kind)
        QFile::remove(pathFor(kWorking, Kind(kind)));
}

void NSStressTestDataManager::setCurrentStressTest(StressTest* test)
{
    // Under the lock although only the main thread binds: the intake's writers read the folder.
    std::scoped_lock lock(file_mutex);
    // Another test's exercise length is not this one's, however much of this one can be read.
    if (test != currentStressTest_)
        existStressDuration_ = 0.0f;
    currentStressTest_ = test;
    bindFolder(test ? QDir(documentsFolder()).filePath(test->folder()) : QString());
    for (const int type : {kWarmUp, kDeepBreathing, kRunning}) {
        openAllFilesForType(type, false);
        if (files_[std::size_t(type)][kECGFile] && rate() <= 0.0f)
            qCWarning(lcRecords) << "Warning rate must set value first.";
    }
    if (files_[kRunning][kECGFile] && rate() > 0.0f)
        existStressDuration_ = durationWithType(kRunning);
}

void NSStressTestDataManager::bindFolder(const QString& path)
{
    // A folder bound again stays the one it was: a Documents folder moved or replaced during a
    // test (by a sync client, a restore) leaves the whole recording, its completion and its
    // review in the folder the test was recorded in, where the store's open file goes on saving
    // the test too. Every file is reached through the folder as it was opened.
    if (path == namedPath_ && folderFd_ >= 0)
        return;
    closeFolder();
    namedPath_ = path;
    // Only a folder of this user's own: one another user put at the name would get the recording.
    notReached_.clear();
    if (!path.isEmpty()) {
        QString name;
        const SharedFolder parent = SharedFolder::parentOf(path, &name);
        folderFd_ = parent.openOwn(name, O_RDONLY | O_DIRECTORY);
        if (folderFd_ < 0)
            notReached_ = whyNotReached(path, errno);
        // A folder without its search right opens, yet none of its files can be reached.
        else if (const int error = lookUpError(folderFd_, QStringLiteral(".")); error != 0) {
            closeFolder();
            notReached_ = QStringLiteral("its folder %1 cannot be searched: %2")
                              .arg(QDir::toNativeSeparators(path), qt_error_string(error));
        }
        if (!notReached_.isEmpty())
            qCWarning(lcRecords).noquote() << "The test folder cannot be reached:" << notReached_;
    }
    folderPath_ = folderFd_ >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(folderFd_) : QString();
}

void NSStressTestDataManager::closeFolder()
{
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
}

void NSStressTestDataManager::openAllFilesForType(int type, bool logMissing)
{
    static const std::array<const char*, kKinds> kMissing = {
        "some error for SpO2 type file.",       "some error for HR type file.",
        "some error for ECG type file.",        "some error for ST Index type file.",
        "some error for ST Content type file.", "some error for Speed device type file."};
    Handles& handles = files_[std::size_t(type)];
    for (int kind = 0; kind < kKinds; ++kind) {
        handles[kind] = folderPath_.isEmpty() ? nullptr : RecordingFile::openForReading(pathFor(type, Kind(kind)));
        if (!handles[kind] && logMissing)
            qCWarning(lcRecords) << kMissing[kind];
    }
    const RecordingFile* ecg = handles[kECGFile].get();
    indexNum_[std::size_t(type)] = ecg ? uint64_t(ecg->size()) / EcgRecord::kBytes : 0;
}

QStringList NSStressTestDataManager::completedECGsWithDuration(float seconds, int type)
{
    if (!isPhase(type)) {
        qCWarning(lcRecords) << "Must set available tpye for result.";
        return {};
    }
    QStringList notKept;
    QStringList problems;
    {
        std::scoped_lock lock(file_mutex);
        keepingFault_ = WriteFault();
        unkeptBytes_.clear();
        // On the disk before they are kept: a file the disk refused to hold may have lost seconds.
        const QStringList unsynced = folderPath_.isEmpty() ? QStringList() : syncOnDisk(kWorking);
        closeWorkingFiles();
        // Whatever the files hold stays as it is until the folder is this user's own again.
        if (folderPath_.isEmpty())
            return notReached_.isEmpty() ? QStringList() : QStringList{notReached_};
        files_[std::size_t(type)] = Handles{};
        if (seconds < 0.0f)
            notKept = renameWorkingFiles(type);
        else
            problems = keepNewest(type, seconds);
        // The new names, and the phase's copies of the newest seconds, are the disk's too.
        const QStringList keptUnsynced = syncOnDisk(type);
        (seconds < 0.0f ? notKept : problems) << unsynced << keptUnsynced;
        openAllFilesForType(type, true);
        if (keepingFault_.diskFull())
            keepingFault_ = keepingFault_.needing(unkeptBytes_, folderPath_);
        if (!problems.isEmpty())
            qCWarning(lcRecords).noquote() << "The newest" << seconds << "s of the recording in"
                                           << QDir::toNativeSeparators(namedPath_)
                                           << "were not all kept:" << problems.join(QStringLiteral("; "));
    }
    return seconds < 0.0f ? notKept : problems;
}

WriteFault NSStressTestDataManager::keepingFault() const
{
    std::scoped_lock lock(file_mutex);
    return keepingFault_;
}

void NSStressTestDataManager::noteKeepingFault(int error, qint64 bytes)
{
    if (!keepingFault_.isSet())
        keepingFault_ = WriteFault(error);
    if (bytes > 0)
        unkeptBytes_.append(bytes);
}

QStringList NSStressTestDataManager::syncOnDisk(int type)
{
    // No file of a folder that cannot be searched can be opened; one line says why.
    if (const QString why = folderRefusesLookUps(folderFd_); !why.isEmpty()) {
        noteKeepingFault(lookUpError(folderFd_, QStringLiteral(".")));
        return {why};
    }
    QStringList refused;
    for (int kind = 0; kind < kKinds; ++kind) {
        const QString name = fileNameFor(type, Kind(kind));
        const std::unique_ptr<RecordingFile> file = RecordingFile::openForReading(pathFor(type, Kind(kind)));
        if (!file) {
            // Only a file the folder shows missing has nothing to keep.
            const int openError = errno;
            if (const QString why = whyNotOpened(folderFd_, name, openError); !why.isEmpty()) {
                noteKeepingFault(openError);
                refused.append(why);
            }
        } else if (!file->sync()) {
            noteKeepingFault(errno);
            const QString why = qt_error_string(errno);
            refused.append(QStringLiteral("%1: the disk refused to keep it (%2); what it recorded since it was last "
                                          "kept %3")
                               .arg(name, why, kMayBeLostText));
        }
    }
    if (::fsync(folderFd_) != 0) {
        noteKeepingFault(errno);
        const QString why = qt_error_string(errno);
        refused.append(QStringLiteral("the test's folder: the disk refused to keep it (%1); files it named since it "
                                      "was last kept %2")
                           .arg(why, kMayBeLostText));
    }
    if (!refused.isEmpty())
        qCWarning(lcRecords) << "Syncing the recording failed:" << refused;
    return refused;
}

QStringList NSStressTestDataManager::renameWorkingFiles(int type)
{
    // Nothing in a folder that cannot be searched can be told moved or missing.
    if (const QString why = folderRefusesLookUps(folderFd_); !why.isEmpty())
        return {why};
    QStringList notKept;
    QList<std::pair<QString, QString>> notMoved;
    for (int kind = 0; kind < kKinds; ++kind) {
        const QString working = fileNameFor(kWorking, Kind(kind));
        const QString target = fileNameFor(type, Kind(kind));
        // A phase file already there is never replaced: it holds another recording.
        const QString why = renamedIn(folderFd_, working, target);
        if (why.isEmpty()) {
            if (!RecordingFile::openForReading(pathFor(type, Kind(kind))))
                notKept.append(QStringLiteral("%1: cannot be read").arg(target));
            continue;
        }
        qCWarning(lcRecords) << "文件改名失败." << working << why;
        // Only a working file the folder shows missing is one the phase never wrote.
        if (const int lookedUp = lookUpError(folderFd_, working); lookedUp != ENOENT)
            notMoved.append({working, lookedUp == 0 ? why : qt_error_string(lookedUp)});
    }
    return movesRefused(notMoved) + notKept;
}

QStringList NSStressTestDataManager::keepNewest(int type, float seconds)
{
    // Nothing is moved that could not be read back: the working files stay as recorded.
    if (const QString why = folderRefusesLookUps(folderFd_); !why.isEmpty()) {
        noteKeepingFault(lookUpError(folderFd_, QStringLiteral(".")));
        return {why};
    }
    // Nothing is moved over a recording an earlier keeping left: it is kept first, else this
    // phase's files stay as recorded.
    if (const QStringList earlier = keepEarlierPhase(type); !earlier.isEmpty()) {
        heartRatesKept_ = false;
        return earlier;
    }
    QList<std::pair<QString, QString>> notMoved;
    for (const Kind kind : kMoveOrder) {
        const QString working = fileNameFor(kWorking, kind);
        // Moved already by a keeping cut short: what it moved is kept from there.
        if (lookUpError(folderFd_, working) != 0) {
            qCWarning(lcRecords) << "Source NOT exist, debug here." << working;
            continue;
        }
        const QByteArray swap = QFile::encodeName(fileNameFor(kSwap, kind));
        if (::renameat(folderFd_, QFile::encodeName(working).constData(), folderFd_, swap.constData()) != 0) {
            const int error = errno;
            noteKeepingFault(error);
            const QString why = qt_error_string(error);
            qCWarning(lcRecords) << "文件改名失败." << working << why;
            notMoved.append({working, why});
        }
    }
    // Nothing is kept of a phase whose files could not all be set aside: they stay as recorded.
    if (!notMoved.isEmpty()) {
        heartRatesKept_ = false;
        return movesRefused(notMoved);
    }
    return keepFromSwap(type, seconds);
}

QStringList NSStressTestDataManager::keepEarlierPhase(int type)
{
    // Only the deep breathing is kept before the warm-up: any other swap files are the phase's
    // own, moved by a keeping cut short.
    const StaticLevel* earlier = type == kWarmUp && currentStressTest_ ? currentStressTest_->deepbreathing() : nullptr;
    const bool swapLeft = std::any_of(kMoveOrder.begin(), kMoveOrder.end(), [this](Kind kind) {
        return lookUpError(folderFd_, fileNameFor(kSwap, kind)) == 0;
    });
    // The heart rates move first: while they are still in the working file, no swap file is this phase's.
    if (!earlier || !swapLeft || lookUpError(folderFd_, fileNameFor(kWorking, kHRFile)) != 0)
        return {};
    files_[kDeepBreathing] = Handles{};
    QStringList problems = keepFromSwap(kDeepBreathing, earlier->duration());
    problems << syncOnDisk(kDeepBreathing);
    openAllFilesForType(kDeepBreathing, false);
    if (problems.isEmpty())
        return {};
    qCWarning(lcRecords) << "The deep breathing could not be kept before the warm-up:" << problems;
    return problems << QStringLiteral("the warm-up stays as recorded until the deep breathing is kept");
}

QStringList NSStressTestDataManager::keepFromSwap(int type, float seconds)
{
    const double samplesPerSecond = rate();
    // Each step runs whatever an earlier one met.
    const std::array<QString, 5> kept = {
        keepRecords(type, kHRFile, seconds, 1.0),
        keepRecords(type, kSpO2File, seconds, 1.0),
        keepRecords(type, kECGFile, seconds, samplesPerSecond),
        keepRecords(type, kDeviceFile, seconds, 1.0),
        keepST(type, seconds),
    };
    // Heart rates that could not be copied stay the phase's only ones.
    heartRatesKept_ = kept.front().isEmpty();
    QStringList problems;
    for (const QString& problem : kept) {
        if (!problem.isEmpty())
            problems.append(problem);
    }
    return problems;
}

std::size_t NSStressTestDataManager::recordBytesOf(Kind kind)
{
    switch (kind) {
    case kECGFile:
        return EcgRecord::kBytes;
    case kDeviceFile:
        return NSSpeedObject::objectSize();
    default:
        return kValueBytes;
    }
}

QString NSStressTestDataManager::keepRecords(int type, Kind kind, float seconds, double recordsPerSecond)
{
    const QString swapPath = pathFor(kSwap, kind);
    const QString phasePath = pathFor(type, kind);
    std::unique_ptr<RecordingFile> swap = RecordingFile::openForReading(swapPath);
    if (!swap) {
        const int openError = errno;
        const QString why = whyNotOpened(folderFd_, fileNameFor(kSwap, kind), openError);
        if (!why.isEmpty())
            noteKeepingFault(openError);
        return why;
    }
    const std::size_t recordBytes = recordBytesOf(kind);
    const int64_t records = swap->size() / int64_t(recordBytes);
    const double recorded = double(records) / recordsPerSecond;
    // Without a rate the length of the ECG is unknown, and without a finite length nothing can be
    // cut: it is kept whole rather than cut wrongly.
    const bool whole = !(recordsPerSecond > 0.0) || !std::isfinite(seconds) || double(seconds) >= recorded;
    // The heart rates stay in the swap file until the phase is on record (phaseOnRecord): while
    // they are there, a start knows the phase's keeping was cut short and keeps it again.
    const bool marksKeeping = kind == kHRFile;
    if (whole && !marksKeeping) {
        swap.reset();
        if (replaceBy(swapPath, phasePath))
            return QString();
        noteKeepingFault(errno);
        return QStringLiteral("%1 could not be renamed %2: %3")
            .arg(fileNameFor(kSwap, kind), fileNameFor(type, kind), qt_error_string(errno));
    }
    const int64_t first =
        whole ? 0 : std::clamp(int64_t(recordsPerSecond * (recorded - double(seconds))), int64_t(0), records);
    std::unique_ptr<RecordingFile> phase = RecordingFile::create(phasePath);
    if (!phase || !copyRecords(*swap, *phase, first, records, recordBytes)) {
        const int error = errno;
        noteKeepingFault(error, (records - first) * int64_t(recordBytes));
        // What the copy wrote is no phase file: its room is given back.
        phase.reset();
        QFile::remove(phasePath);
        return notCopiedText(fileNameFor(type, kind), fileNameFor(kSwap, kind), error);
    }
    if (!marksKeeping)
        QFile::remove(swapPath);
    return QString();
}

QString NSStressTestDataManager::keepST(int type, float seconds)
{
    const QString swapIndexPath = pathFor(kSwap, kSTIndexFile);
    const QString swapContentPath = pathFor(kSwap, kSTContentFile);
    const QString indexPath = pathFor(type, kSTIndexFile);
    const QString contentPath = pathFor(type, kSTContentFile);
    // No index left to keep: a keeping cut short had kept the pair already, the index first.
    std::unique_ptr<RecordingFile> swapIndex = RecordingFile::openForReading(swapIndexPath);
    std::unique_ptr<RecordingFile> swapContent =
        swapIndex ? RecordingFile::openForReading(swapContentPath) : nullptr;
    if (!swapContent) {
        const int openError = errno;
        const QString why = whyNotOpened(folderFd_, fileNameFor(kSwap, swapIndex ? kSTContentFile : kSTIndexFile),
                                         openError);
        if (!why.isEmpty())
            noteKeepingFault(openError);
        return why;
    }
    const int64_t entries = swapIndex->size() / int64_t(kIndexEntryBytes);
    // Copied even when whole: two renames could be cut between, leaving the content behind.
    const int64_t first =
        std::isfinite(seconds) ? std::clamp(int64_t(double(entries) - double(seconds)), int64_t(0), entries) : 0;
    std::unique_ptr<RecordingFile> index = RecordingFile::create(indexPath);
    std::unique_ptr<RecordingFile> content = index ? RecordingFile::create(contentPath) : nullptr;
    bool copied = content != nullptr;
    std::vector<uint8_t> block;
    for (int64_t second = first; copied && second < entries; ++second) {
        const std::optional<IndexEntry> from = blockOf(*swapIndex, *swapContent, second);
        block.resize(from ? std::size_t(from->length) : 0);
        const bool readable = from && swapContent->readAt(from->offset, block.data(), block.size());
        // An unreadable second keeps its place, as an empty block that reads as unreadable.
        const std::optional<int64_t> at = readable ? content->append(block.data(), block.size()) : content->size();
        copied = at && appendIndexEntry(*index, *at, readable ? int64_t(block.size()) : 0);
    }
    if (!copied) {
        const int error = errno;
        noteKeepingFault(error, swapIndex->size() + swapContent->size());
        // What the copy wrote is no phase file: its room is given back.
        index.reset();
        content.reset();
        QFile::remove(indexPath);
        QFile::remove(contentPath);
        return notCopiedText(fileNameFor(type, kSTIndexFile), fileNameFor(kSwap, kSTIndexFile), error);
    }
    QFile::remove(swapIndexPath);
    QFile::remove(swapContentPath);
    return QString();
}

void NSStressTestDataManager::phaseOnRecord()
{
    std::scoped_lock lock(file_mutex);
    if (!folderPath_.isEmpty() && heartRatesKept_)
        QFile::remove(pathFor(kSwap, kHRFile));
    heartRatesKept_ = false;
}

} // namespace corvana
