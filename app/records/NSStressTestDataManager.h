#pragma once

#include "app/records/NSSpeedObject.h"
#include "app/records/RecordedValues.h"
#include "app/records/RecordingSync.h"
#include "app/records/STSecond.h"
#include "ecgtools/util/EcgBatch.h"
#include "platform/documents/WriteFault.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace corvana {

class RecordingFile;
class StressTest;

// The recording files of the test being recorded or reviewed, in the test's folder: the ECG
// sample by sample, and once a second the heart rate, SpO2, device values and ST block. Each
// phase has its own set of six files, told apart by a prefix; the phase being recorded writes
// the working set, which its completion renames, or trims to the newest seconds, into the
// phase's own set. Every reader of recorded values goes through this one object.
//
// What is on disk is always readable: records are written whole, an ST block before its index
// entry, and readers trust no length or offset a file holds. A file that refuses a write (a full
// disk) takes no more writes in the phase, so what it holds keeps its time line; the first such
// failure is logged and told to the user once, and the seconds saved up to it are kept. The working
// files are synced to the disk every record step, off the live path; a disk that refuses a sync
// ends the saving as a refused write does, at the seconds the last sync held.
//
// Threads: ECG batches are appended on the amplifier's thread, the per-second values, readers
// and phase operations run on the main thread, except the syncs and moves that keep an ended
// phase or test, which run on a thread of their own while the main thread waits answering
// events (OffThreadWork). `file_mutex` serialises all file work and the open files; the rate,
// the sample counts and existStressDuration are atomic.
class NSStressTestDataManager : public RecordedValues
{
public:
    enum PhaseType : int {
        kWorking = 0,
        kWarmUp = 1,
        kDeepBreathing = 2,
        kRunning = 3,
        kSwap = 4,
    };
    // Batches are at most this long; a longer one is refused whole.
    static constexpr std::size_t kMaxBatchSamples = 119;
    // Ends each line of completedECGsWithDuration that says the disk refused to keep a file: what
    // it held since its last sync may be gone.
    static inline const QString kMayBeLostText = QStringLiteral("may be lost");

    static NSStressTestDataManager& shared();

    NSStressTestDataManager();
    ~NSStressTestDataManager() override;
    NSStressTestDataManager(const NSStressTestDataManager&) = delete;
    NSStressTestDataManager& operator=(const NSStressTestDataManager&) = delete;

    // ECG samples per second; set by the callers before they append or read ECG.
    float rate() const { return rate_.load(); }
    void setRate(float rate) { rate_.store(rate); }
    // The test whose folder holds the files. Main thread.
    StressTest* currentStressTest() const { return currentStressTest_; }
    // Heart-rate seconds written since the last restart or completion; after binding a test with
    // an exercise recording, that recording's length.
    float existStressDuration() const { return existStressDuration_.load(); }

    // The path of one of the bound test's files as the Documents folder names it: "<folder>/<base>"
    // for the working files, "<folder>/<prefix>_<base>" for the others. The files themselves are
    // reached through the test's folder as it was when the test was bound, wherever it went since.
    QString targetFileForType(int type, const QString& baseName) const;
    // The bound test's folder as its files are reached; empty without a test.
    QString reachedFolder() const;
    // Why the bound test's folder cannot be reached, for the user; empty when it is reached, or
    // when no test with a folder is bound.
    QString folderNotReached() const;

    // Writers: always the working files, each created by its first append.
    void appendECGs(const EcgBatch& batch);
    void appendHR(int64_t heartRate);
    void appendSpO2(int64_t spo2);
    void appendTreanmillSpeed(float speed, float slope, float power, float rpm);
    void appendSTtemplates(const std::vector<std::vector<int16_t>>& templates, const std::vector<int16_t>& STuv,
                           const std::vector<float>& STslope, int16_t posZ, int16_t posJ, int16_t posJms);

    // Seconds of the phase being recorded that were saved whole before its first failed write or
    // sync; nothing while every write and sync of the phase has succeeded.
    std::optional<float> savingStoppedAt() const;
    // Syncs what the phase being recorded wrote to the disk now; false when the disk refused,
    // savingStoppedAt() then says how much of it the disk holds.
    bool syncRecording();

    // Writes the stages' states and seconds into the test's stage marks, made at the phase's first
    // mark with all the room they need (see StageMarks). Main thread, after a record step.
    void markStages(const StressTest& test);

    // Seconds of ECG of a phase.
    float durationWithType(int type) const;
    float duration() const { return durationWithType(kWorking); }
    // `count` samples from sample `first`; nothing unless all of them are recorded.
    std::optional<EcgBatch> loadECGSamplesWithType(int type, uint64_t first, uint64_t count);
    // The ECG from second `from` to `to`; a window running past the end is moved back to end at
    // the last sample. Nothing for a window starting past the end, or longer than the recording.
    std::optional<EcgBatch> loadECGsWithType(int type, float from, float to);
    std::optional<EcgBatch> loadECGsFrom(float from, float to) { return loadECGsWithType(kWorking, from, to); }

    // Second s of a phase is record step s (whole seconds, counted from the phase's start): every
    // reader of a second reads record s of its file, as that step wrote them together.
    // Heart rate of second s; past the end the last one, 0 when there is none.
    uint16_t loadHRFor(float second, int type) const override;
    uint16_t loadHRFor(float second) const { return loadHRFor(second, kWorking); }
    // SpO2 of second s; past the end the last one, 0 when there is none.
    uint16_t loadSpO2For(float second, int type) const override;
    uint16_t loadSpO2For(float second) const { return loadSpO2For(second, kWorking); }
    // Device values of second s; nothing past the end.
    std::optional<NSSpeedObject> loadSpeedFor(float second, int type) const override;
    std::optional<NSSpeedObject> loadSpeedFor(float second) const { return loadSpeedFor(second, kWorking); }
    // The last second any of the phase's per-second files holds a value of, plus one.
    float recordedSeconds(int type) const override;
    // The ST block of second s; false when it is not recorded or not readable.
    bool loadSTAt(float second, int type, STSecond& out) const;
    std::optional<std::array<int16_t, 12>> loadSTAt(float second, int type) const override;
    std::optional<std::array<float, 12>> loadSTSlopesAt(float second, int type) const override;

    // Whole phases. The ST levels of every second up to the phase's ECG length, per lead,
    // stopping at the first second that cannot be read.
    std::array<std::vector<int16_t>, 12> existSTsArrayWithType(int type) const;
    // Every record of the phase's file; nothing without a bound test or without the file.
    std::optional<std::vector<int16_t>> existHeartRatesArrayWithType(int type);
    std::optional<std::vector<int16_t>> existSpO2sArrayWithType(int type);
    std::optional<std::vector<NSSpeedObject>> existSpeedArrayWithType(int type);

    // Closes and deletes the working files: the phase being recorded starts afresh.
    void reStart();
    // Binds the test and opens its phase files for reading; a test whose folder is bound already
    // is read and written on in that folder as it was bound, wherever it went since.
    void setCurrentStressTest(StressTest* test);
    // Turns the working files into the files of phase `type` (1 to 3): all of them when
    // `seconds` is below 0 (by renaming), else the newest `seconds`. For a renaming, the working
    // files that could not be made the phase's readable files, each with why (a folder that
    // refuses writing or can no longer be searched, a disk that refused to sync it); empty when
    // every one was, or the folder shows the phase never wrote it. Such a file stays where it was
    // recorded. For the newest seconds, what of them could not be kept, each with why. When the
    // test's folder cannot be reached, nothing is done and why is the one line.
    QStringList completedECGsWithDuration(float seconds, int type);
    // Why the last completedECGsWithDuration kept not all it was to keep: the first cause the
    // system gave, and on a full disk the room the files left to write need. Unset when it kept
    // all, or when no cause was given.
    WriteFault keepingFault() const;
    // The phase whose newest seconds were kept last is on record in the store: the heart rates
    // its keeping left in the swap file, which tell a start that the keeping was cut short, go,
    // unless they could not be copied to the phase's own file.
    void phaseOnRecord();

private:
    // The six files of a phase, in the order whole-set operations walk them.
    enum Kind : int { kSpO2File, kHRFile, kECGFile, kSTIndexFile, kSTContentFile, kDeviceFile, kKinds };
    using Handles = std::array<std::unique_ptr<RecordingFile>, kKinds>;
    // The order a keeping moves the working files in: the heart rates first.
    static constexpr std::array<Kind, kKinds> kMoveOrder = {kHRFile,      kSpO2File,      kECGFile,
                                                            kSTIndexFile, kSTContentFile, kDeviceFile};

    static std::size_t recordBytesOf(Kind kind);
    static QString fileNameFor(int type, const QString& baseName);
    static QString fileNameFor(int type, Kind kind);
    // Under the lock: the test's folder at that path, held open while the test is bound.
    void bindFolder(const QString& path);
    void closeFolder();
    QString pathFor(int type, const QString& baseName) const;
    QString pathFor(int type, Kind kind) const;
    RecordingFile* handle(int type, Kind kind) const;
    RecordingFile* workingFile(Kind kind);
    RecordingFile* phaseFileOpenedOnDemand(int type, Kind kind);
    void appendPerSecond(Kind kind, const void* bytes, std::size_t length);
    void appendLow16Bits(Kind kind, int64_t value);
    // Under the lock: the file takes no more writes of this phase; the first one says so.
    void stopSaving(Kind kind);
    // Under the lock: after a refused sync no file takes more writes of this phase, and the saving
    // stopped where the last whole sync was; the first one says so.
    bool refusedBySync();
    void holdAtLastSync();
    void tellSavingStopped() const;
    // Under the lock: seconds every working file holds whole: of ECG, or of heart rates without a
    // rate, and no more than the record steps written whole.
    float writtenSeconds() const;
    // Under the lock: syncs the files of a phase that exist, and the folder; a line for each the
    // disk refused.
    QStringList syncOnDisk(int type);
    // The 16-bit value at a record position, the last one past the end, 0 without any.
    uint16_t valueOrLast(int type, Kind kind, double position) const;
    std::optional<std::vector<uint8_t>> wholeFile(int type, Kind kind);
    std::optional<std::vector<uint8_t>> readSTBlock(float second, int type) const;
    void closeWorkingFiles();
    void openAllFilesForType(int type, bool logMissing);
    QStringList renameWorkingFiles(int type);
    QStringList keepNewest(int type, float seconds);
    // An earlier phase whose keeping failed, kept from the swap files it left before this phase's
    // files may move there; empty when none waits or it is kept now.
    QStringList keepEarlierPhase(int type);
    QStringList keepFromSwap(int type, float seconds);
    QString keepRecords(int type, Kind kind, float seconds, double recordsPerSecond);
    QString keepST(int type, float seconds);
    // Under the lock: the first cause of a keeping's failure is the one told; `bytes` are what a
    // file it could not write was to hold.
    void noteKeepingFault(int error, qint64 bytes = 0);

    mutable std::mutex file_mutex;
    std::array<Handles, 4> files_;
    std::array<bool, kKinds> refused_{};
    std::optional<float> savedUntil_;
    // Record steps of the phase written whole: a step's ST record is its last.
    int64_t wholeSteps_ = 0;
    // The last phase kept has its heart rates in its own file: the swap file may go once it is on record.
    bool heartRatesKept_ = false;
    WriteFault keepingFault_;
    QList<qint64> unkeptBytes_;
    RecordingSync sync_;
    bool folderWatched_ = false;
    std::unique_ptr<RecordingFile> stageMarks_;
    bool stageMarksRefused_ = false;
    std::array<std::atomic<uint64_t>, 4> indexNum_{};
    std::array<int16_t, 1920> swapECG_{};
    std::atomic<float> rate_{0.0f};
    std::atomic<float> existStressDuration_{0.0f};
    StressTest* currentStressTest_ = nullptr;
    // The bound test's folder as the Documents folder names it, and as it is reached: through
    // the open folder when it could be opened.
    QString namedPath_;
    int folderFd_ = -1;
    QString folderPath_;
    QString notReached_;
};

} // namespace corvana
