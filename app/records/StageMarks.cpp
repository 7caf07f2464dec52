#include "app/records/StageMarks.h"

#include "app/records/RecordsLog.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>

namespace corvana {

namespace {

constexpr std::size_t kCountBytes = 4;
constexpr std::size_t kStageBytes = 8;
constexpr std::size_t kMaxStages = (StageMarks::kBytes - kCountBytes) / kStageBytes;
// Past the marks of the most stages.
constexpr off_t kCompletionAt = off_t(StageMarks::kBytes) - 1;
// Each a bit of the last byte, so that one never hides the other; a file of a version that knew
// only the completion's reads as before.
constexpr char kCompletionNoRoom = 1;
constexpr char kEndNoRoom = 2;

struct Mark
{
    int64_t state = StressTestLevel::kPending;
    float seconds = 0.0f;
};

// The index of the last stage begun; -1 when none is.
template <typename State>
qsizetype lastBegun(qsizetype count, State stateOf)
{
    for (qsizetype i = count - 1; i >= 0; --i) {
        if (StressTestLevel::begun(stateOf(i)))
            return i;
    }
    return -1;
}

// The marks in the file; nothing when it is missing, short or holds what the program never writes.
std::optional<std::vector<Mark>> readMarks(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(qint64(StageMarks::kBytes));
    if (std::size_t(bytes.size()) < kCountBytes)
        return std::nullopt;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const uint32_t count = qFromLittleEndian<uint32_t>(data);
    if (count > kMaxStages || std::size_t(bytes.size()) < kCountBytes + count * kStageBytes)
        return std::nullopt;
    std::vector<Mark> marks(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = data + kCountBytes + i * kStageBytes;
        marks[i] = {qFromLittleEndian<int32_t>(at), qFromLittleEndian<float>(at + 4)};
        if (marks[i].state < StressTestLevel::kPending || marks[i].state > StressTestLevel::kFinished
            || !std::isfinite(marks[i].seconds) || marks[i].seconds < -1.0f || marks[i].seconds > 86400.0f)
            return std::nullopt;
    }
    return marks;
}

// Whether the folder shows no file at `path`; a file it cannot show may be there.
bool missing(const QString& path)
{
    struct stat entry = {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) != 0 && errno == ENOENT;
}

// What the byte past the marks says; nothing when the file cannot show it.
char pastTheMarks(const QString& folder)
{
    QFile file(QDir(folder).filePath(StageMarks::kFileName));
    char said = 0;
    return file.open(QIODevice::ReadOnly) && file.seek(kCompletionAt) && file.getChar(&said) ? said : char(0);
}

bool markPastTheMarks(const QString& folder, char what)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(StageMarks::kFileName));
    const int file = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat made = {};
    char said = 0;
    // Only over a byte the file holds already: a full disk takes nothing new.
    bool marked = file >= 0 && ::fstat(file, &made) == 0 && made.st_size >= off_t(StageMarks::kBytes)
                  && ::pread(file, &said, 1, kCompletionAt) == 1;
    said = char(said | what);
    marked = marked && ::pwrite(file, &said, 1, kCompletionAt) == 1 && ::fsync(file) == 0;
    if (file >= 0)
        ::close(file);
    if (!marked)
        qCWarning(lcRecords) << "The stage marks in" << folder << "cannot say that the disk was full.";
    return marked;
}

} // namespace

std::vector<uint8_t> StageMarks::encode(const StressTest& test)
{
    const QList<StressTestLevel*> stages = test.myLevels();
    const std::size_t count = std::min(std::size_t(stages.size()), kMaxStages);
    std::vector<uint8_t> bytes(kCountBytes + count * kStageBytes);
    qToLittleEndian(uint32_t(count), bytes.data());
    for (std::size_t i = 0; i < count; ++i) {
        uint8_t* at = bytes.data() + kCountBytes + i * kStageBytes;
        qToLittleEndian(int32_t(stages[qsizetype(i)]->state()), at);
        qToLittleEndian(stages[qsizetype(i)]->duration_real(), at + 4);
    }
    return bytes;
}

StageMarks::Applied StageMarks::apply(StressTest& test, const QString& folder)
{
    const QList<StressTestLevel*> stages = test.myLevels();
    const QString path = QDir(folder).filePath(kFileName);
    const std::optional<std::vector<Mark>> marks = readMarks(path);
    if (!marks || marks->size() != std::size_t(stages.size()))
        return missing(path) ? Applied::kNoFile : Applied::kNoMarks;
    const qsizetype marked = lastBegun(stages.size(), [&](qsizetype i) { return (*marks)[std::size_t(i)].state; });
    const qsizetype stored = lastBegun(stages.size(), [&](qsizetype i) { return stages[i]->state(); });
    if (marked <= stored)
        return Applied::kNoLater;
    qCWarning(lcRecords) << "Test" << test.folder() << "reached stage" << marked + 1 << "by its recording, stage"
                         << stored + 1 << "by the store: the store missed its later stage changes.";
    for (qsizetype i = 0; i < stages.size(); ++i) {
        stages[i]->setState((*marks)[std::size_t(i)].state);
        stages[i]->duration_real = (*marks)[std::size_t(i)].seconds;
    }
    return Applied::kLaterStage;
}

bool StageMarks::markCompletionFoundNoRoom(const QString& folder)
{
    return markPastTheMarks(folder, kCompletionNoRoom);
}

bool StageMarks::completionFoundNoRoom(const QString& folder)
{
    return (pastTheMarks(folder) & kCompletionNoRoom) != 0;
}

bool StageMarks::markEndFoundNoRoom(const QString& folder)
{
    return markPastTheMarks(folder, kEndNoRoom);
}

bool StageMarks::endFoundNoRoom(const QString& folder)
{
    return (pastTheMarks(folder) & kEndNoRoom) != 0;
}

} // namespace corvana
