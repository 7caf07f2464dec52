#include "app/records/StoreReserve.h"

#include "app/records/RecordsLog.h"
#include "app/records/StressTest.h"
#include "platform/documents/DocumentsFolder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>

#include <algorithm>

namespace corvana {

QString& StoreReserve::kept()
{
    static QString path;
    return path;
}

QString StoreReserve::pathFor(const StressTest& test)
{
    return QDir(documentsPath(test.folder())).filePath(kFileName);
}

bool StoreReserve::keepFor(const StressTest& test)
{
    if (!kept().isEmpty())
        QFile::remove(kept());
    kept() = pathFor(test);
    QFile file(kept());
    // Blocks of its own, not a sparse file: a full disk must not take them.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && posix_fallocate(file.handle(), 0, kBytes) == 0)
        return true;
    file.close();
    QFile::remove(kept());
    kept().clear();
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
    QFile file(kept());
    const qint64 size = kept().isEmpty() ? 0 : file.size();
    const qint64 left = std::max<qint64>(0, size - kPortionBytes);
    const bool freed = size > 0 && (left > 0 ? file.resize(left) : file.remove());
    if (!freed || left == 0)
        kept().clear();
    if (freed)
        qCInfo(lcRecords) << "Gave room kept for saving back to the disk;" << left << "bytes kept still.";
    return freed;
}

void StoreReserve::drop(const StressTest& test)
{
    const QString path = pathFor(test);
    if (path == kept())
        kept().clear();
    QFile::remove(path);
}

} // namespace corvana
