/*
 * Turns an error number into a sentence of cause and remedy. A fault is a small value: reading()
 * and needing() return altered copies, and told() joins reason() and remedy(), which switch over
 * the same numbers and must stay in step. The error number has to be taken first, before another
 * call can overwrite errno; the disk is asked for its free room only after that.
 */
#include "platform/documents/WriteFault.h"

#include "platform/documents/VisibleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include <sys/statvfs.h>

namespace corvana {

WriteFault WriteFault::ofErrno()
{
    return WriteFault(errno);
}

WriteFault WriteFault::reading() const
{
    WriteFault fault = *this;
    fault.read_ = true;
    return fault;
}

bool WriteFault::diskFull() const
{
    return error_ == ENOSPC;
}

// With 4096-byte blocks, a 5000-byte file counts two blocks and one more, 12288 bytes; with two
// blocks free, 4096 are missing.
WriteFault WriteFault::needing(const QList<qint64>& fileBytes, const QString& folder) const
{
    WriteFault fault = *this;
    struct statvfs disk = {};
    // The count stays as it was for other errors or when the disk cannot be asked, and the texts
    // then name no amount. A block size of 0 would divide by zero below.
    if (!diskFull() || ::statvfs(QFile::encodeName(folder).constData(), &disk) != 0 || disk.f_frsize == 0)
        return fault;
    const qint64 block = qint64(disk.f_frsize);
    qint64 needed = 0;
    // Whole blocks each, and one more for what the file system keeps of the file.
    for (const qint64 bytes : fileBytes)
        needed += (bytes + block - 1) / block * block + block;
    // f_bavail counts the blocks an ordinary account may use, in units of f_frsize. Room freed
    // since the failure can exceed the need, hence the floor of 0.
    fault.missingBytes_ = std::max<qint64>(0, needed - qint64(disk.f_bavail) * block);
    return fault;
}

QString WriteFault::reason() const
{
    switch (error_) {
    case ENOSPC:
        return missingBytes_ > 0 ? QStringLiteral("the disk is full and needs %1 more").arg(size(missingBytes_))
                                 : QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("your account's share of the disk (its quota) is used up");
    case EACCES:
    case EPERM:
        return read_ ? QStringLiteral("your account may not read there")
                     : QStringLiteral("your account may not write there");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EEXIST:
        return QStringLiteral("a file of that name is already there");
    case EIO:
        // Said alike of a read and a write: the disk is what failed.
        return QStringLiteral("the disk failed");
    // Kept from strerror(), which would describe 0 as a success.
    case 0:
        return QStringLiteral("the system gave no cause");
    default:
        return QString::fromLocal8Bit(std::strerror(error_));
    }
}

QString WriteFault::remedy() const
{
    switch (error_) {
    case ENOSPC:
        return missingBytes_ > 0 ? QStringLiteral("Free %1 on that disk").arg(size(missingBytes_))
                                 : QStringLiteral("Free room on that disk");
    case EDQUOT:
        return QStringLiteral("Free room among your account's files, or have its quota raised");
    case EACCES:
    case EPERM:
        return read_ ? QStringLiteral("Let your account read there") : QStringLiteral("Let your account write there");
    case EROFS:
        return QStringLiteral("Have the disk mounted for writing");
    case EEXIST:
        return QStringLiteral("Choose another name");
    case EIO:
        return QStringLiteral("Have the disk checked");
    default:
        return QStringLiteral("Have that put right");
    }
}

QString WriteFault::told(const QString& what, const QString& again) const
{
    // One arg() call fills all four places in a single pass, so a "%1" inside a file name is left
    // as it is.
    return QStringLiteral("%1: %2. %3, then %4.").arg(what, reason(), remedy(), again);
}

QString WriteFault::notHandedOn(const QString& thing, const QString& handed, const QString& file,
                                const QString& destination, bool unread, const QString& again)
{
    // First statement of all, since the path and file calls below may change errno.
    const WriteFault fault = unread ? ofErrno().reading() : ofErrno();
    const QString what = unread ? QStringLiteral("%1 %2 could not be read")
                                      .arg(thing, VisibleText::of(QDir::toNativeSeparators(file)))
                                : QStringLiteral("%1 could not be %2 to %3")
                                      .arg(thing, handed, VisibleText::of(QDir::toNativeSeparators(destination)));
    // needing() changes nothing unless the disk is full. A file that no longer exists has size 0
    // and still counts one block.
    return fault.needing({QFileInfo(file).size()}, QFileInfo(destination).absolutePath()).told(what, again);
}

// 1234567 bytes are 12346 tenths of a kB, too many, then 13 tenths of a MB: "1.3 MB". 999901 bytes
// round up to 10000 tenths of a kB, so they are told as "1.0 MB" and not "1000.0 kB".
QString WriteFault::size(qint64 bytes)
{
    static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB"};
    // The number and its unit stay on one line of an alert.
    const QChar space(0x00A0);
    if (bytes < 1000)
        return QStringLiteral("%1%2bytes").arg(bytes).arg(space);
    // In whole tenths of the unit, counted up: past 999.9 the next unit is taken.
    qint64 tenth = 100;
    for (const char* unit : kUnits) {
        const qint64 tenths = (bytes + tenth - 1) / tenth;
        // The last unit is taken however large the number, so the loop always returns.
        if (tenths < 10000 || unit == kUnits[std::size(kUnits) - 1])
            return QStringLiteral("%1.%2%3%4")
                .arg(tenths / 10)
                .arg(tenths % 10)
                .arg(space)
                .arg(QString::fromLatin1(unit));
        tenth *= 1000;
    }
    return {};
}

} // namespace corvana
