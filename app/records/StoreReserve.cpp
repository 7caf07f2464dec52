#include "app/records/StoreReserve.h"

#include "app/records/RecordsLog.h"
#include "app/records/StressTest.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace corvana {

namespace {

const QByteArray& fileName()
{
    static const QByteArray name = QFile::encodeName(StoreReserve::kFileName);
    return name;
}

// A test's folder of the user's own: never another account's, nor reached through their link.
int openFolder(const QString& folder)
{
    QString name;
    return folder.isEmpty() ? -1 : SharedFolder::parentOf(folder, &name).openOwn(name, O_RDONLY | O_DIRECTORY);
}

bool sameFolder(int one, int other)
{
    struct stat a = {};
    struct stat b = {};
    return one >= 0 && other >= 0 && ::fstat(one, &a) == 0 && ::fstat(other, &b) == 0 && a.st_dev == b.st_dev
           && a.st_ino == b.st_ino;
}

} // namespace

int& StoreReserve::keptIn()
{
    static int folder = -1;
    return folder;
}

void StoreReserve::letGo()
{
    if (keptIn() >= 0)
        ::close(keptIn());
    keptIn() = -1;
}

bool StoreReserve::keepFor(const StressTest& test, const QString& folder)
{
    if (keptIn() >= 0)
        ::unlinkat(keptIn(), fileName().constData(), 0);
    letGo();
    const int in = openFolder(folder);
    const int file = in < 0 ? -1
                            : ::openat(in, fileName().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                                       0600);
    // Blocks of its own, not a sparse file: a full disk must not take them.
    const bool kept = file >= 0 && ::posix_fallocate(file, 0, kBytes) == 0;
    if (file >= 0)
        ::close(file);
    if (kept) {
        keptIn() = in;
        return true;
    }
    if (file >= 0)
        ::unlinkat(in, fileName().constData(), 0);
    if (in >= 0)
        ::close(in);
    qCWarning(lcRecords) << "No room could be kept for saving test" << test.folder() << "; should the disk fill up,"
                         << "its stages may not be saved.";
    return false;
}

QString StoreReserve::noRoomText()
{
    return kNoRoomMessage.arg(kBytes >> 20).arg(QDir::toNativeSeparators(documentsFolder()));
}

bool StoreReserve::release()
{
    if (keptIn() < 0)
        return false;
    const int file = ::openat(keptIn(), fileName().constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat kept = {};
    const qint64 size = file >= 0 && ::fstat(file, &kept) == 0 ? qint64(kept.st_size) : 0;
    const qint64 left = std::max<qint64>(0, size - kPortionBytes);
    const bool freed = size > 0
                       && (left > 0 ? ::ftruncate(file, left) == 0 : ::unlinkat(keptIn(), fileName().constData(), 0) == 0);
    if (file >= 0)
        ::close(file);
    if (!freed || left == 0)
        letGo();
    if (freed)
        qCInfo(lcRecords) << "Gave room kept for saving back to the disk;" << left << "bytes kept still.";
    return freed;
}

void StoreReserve::drop(const QString& folder)
{
    const int in = openFolder(folder);
    if (in < 0)
        return;
    const int refused = ::unlinkat(in, fileName().constData(), 0) == 0 ? 0 : errno;
    if (refused != 0 && refused != ENOENT)
        qCWarning(lcRecords) << "The room kept for saving in" << folder << "cannot be given back:"
                             << qt_error_string(refused);
    if (sameFolder(in, keptIn()))
        letGo();
    ::close(in);
}

} // namespace corvana
