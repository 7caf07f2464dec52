#include "platform/zip/ZipArchive.h"

#include "platform/documents/VisibleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace corvana {

namespace {

constexpr qint64 kChunk = 64 * 1024;
// Unix file-type bits in the upper half of external attributes; a link is refused.
constexpr unsigned long kUnixTypeMask = 0170000UL << 16;
constexpr unsigned long kUnixLink = 0120000UL << 16;

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

struct ZipCloser
{
    void operator()(void* zip) const { zipClose(zip, nullptr); }
};

struct UnzipCloser
{
    void operator()(void* unzip) const { unzClose(unzip); }
};

// The archive's file as minizip writes it: an open file written with the system's calls, so that
// a refused write keeps its cause; without one (fd -1), bytes only counted.
struct Sink
{
    int fd = -1;
    ZPOS64_T position = 0;
    ZPOS64_T end = 0;
    int cause = 0;
};

voidpf sinkOpen(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong sinkRead(voidpf, voidpf, void*, uLong)
{
    return 0;
}

uLong sinkWrite(voidpf, voidpf stream, const void* data, uLong size)
{
    auto* sink = static_cast<Sink*>(stream);
    uLong written = 0;
    while (sink->fd >= 0 && written < size) {
        const ssize_t step = ::pwrite(sink->fd, static_cast<const char*>(data) + written, size - written,
                                      off_t(sink->position + written));
        if (step < 0 && errno == EINTR)
            continue;
        // A short write is followed by one that says why the rest was refused.
        if (step <= 0) {
            sink->cause = step == 0 ? EIO : errno;
            return written;
        }
        written += uLong(step);
    }
    sink->position += size;
    sink->end = std::max(sink->end, sink->position);
    return size;
}

ZPOS64_T sinkTell(voidpf, voidpf stream)
{
    return static_cast<Sink*>(stream)->position;
}

long sinkSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* sink = static_cast<Sink*>(stream);
    const ZPOS64_T from = origin == ZLIB_FILEFUNC_SEEK_CUR ? sink->position
                          : origin == ZLIB_FILEFUNC_SEEK_END ? sink->end
                                                             : 0;
    sink->position = from + offset;
    return 0;
}

int sinkClose(voidpf, voidpf)
{
    return 0;
}

int sinkError(voidpf, voidpf stream)
{
    return static_cast<Sink*>(stream)->cause;
}

zlib_filefunc64_def sinkFunctions(Sink& sink)
{
    return {sinkOpen, sinkRead, sinkWrite, sinkTell, sinkSeek, sinkClose, sinkError, &sink};
}

// False with the file's cause in *cause when it could not be read; a missing file is left out.
bool addFile(zipFile zip, const QString& file, int* cause)
{
    const int input = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return true; // a missing recording is left out
    const QByteArray name = QFileInfo(file).fileName().toUtf8();
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION)
              == ZIP_OK;
    std::array<char, kChunk> chunk{};
    ssize_t read = 0;
    while (ok && (read = ::read(input, chunk.data(), chunk.size())) != 0) {
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            *cause = errno;
            ok = false;
            break;
        }
        ok = zipWriteInFileInZip(zip, chunk.data(), unsigned(read)) == ZIP_OK;
    }
    ::close(input);
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

// A bare, plain file name of the limits, seen for the first time.
QString checkedName(const QByteArray& raw, const unz_file_info64& info, const ZipArchive::Limits& limits,
                    const QSet<QString>& seen, QString* error)
{
    const QString name = QString::fromUtf8(raw);
    if ((info.external_fa & kUnixTypeMask) == kUnixLink) {
        fail(error, QStringLiteral("The archive holds a link \"%1\".").arg(VisibleText::of(name)));
        return {};
    }
    if (!limits.entryBytes.contains(name) && !limits.skipped.contains(name)) {
        fail(error, QStringLiteral("The archive holds an unexpected entry \"%1\".").arg(VisibleText::of(name)));
        return {};
    }
    if (seen.contains(name)) {
        fail(error, QStringLiteral("The archive holds \"%1\" twice.").arg(name));
        return {};
    }
    return name;
}

// Every byte of data into the open file; false with errno set when the disk refused some.
bool writtenWhole(int fd, const char* data, qint64 size)
{
    qint64 written = 0;
    while (written < size) {
        const ssize_t step = ::write(fd, data + written, size_t(size - written));
        if (step < 0 && errno == EINTR)
            continue;
        // A short write is followed by one that says why the rest was refused.
        if (step <= 0) {
            if (step == 0)
                errno = EIO;
            return false;
        }
        written += step;
    }
    return true;
}

// Inflates the open entry into the open file, at most maxBytes; the bytes, or -1 with errno
// set when the file could not be written, or -2 past maxBytes, or -3 for a damaged entry.
qint64 inflatedInto(unzFile unzip, int output, qint64 maxBytes)
{
    std::array<char, kChunk> buffer{};
    qint64 bytes = 0;
    int read = 0;
    while ((read = unzReadCurrentFile(unzip, buffer.data(), unsigned(buffer.size()))) > 0) {
        bytes += read;
        if (bytes > maxBytes)
            return -2;
        if (!writtenWhole(output, buffer.data(), read))
            return -1;
    }
    return read < 0 ? -3 : bytes;
}

// Copies the current entry into target, counting the bytes really inflated rather than the
// sizes the archive claims; adds them to total. A file the disk refused sets *writeCause.
bool extractEntry(unzFile unzip, const QString& target, const QString& name, qint64 maxBytes, const QString& bound,
                  qint64& total, QString* error, int* writeCause)
{
    if (unzOpenCurrentFile(unzip) != UNZ_OK)
        return fail(error, QStringLiteral("The entry \"%1\" cannot be read.").arg(name));
    // Written with the system's calls, not a buffered file whose last flush would lose the cause.
    const int output =
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    qint64 bytes = output < 0 ? -1 : inflatedInto(unzip, output, maxBytes);
    int cause = errno;
    if (output >= 0 && ::close(output) != 0 && bytes >= 0) {
        bytes = -1;
        cause = errno;
    }
    // Closing checks the CRC of a fully read entry: a truncated or altered entry fails here.
    const int closed = unzCloseCurrentFile(unzip);
    if (bytes == -1) {
        *writeCause = cause;
        return fail(error, QStringLiteral("\"%1\" cannot be written: %2")
                               .arg(name, QString::fromLocal8Bit(std::strerror(*writeCause))));
    }
    if (bytes == -2)
        return fail(error, QStringLiteral("The entry \"%1\" is larger than the %2 bytes %3.")
                               .arg(name)
                               .arg(maxBytes)
                               .arg(bound));
    if (bytes < 0 || closed != UNZ_OK)
        return fail(error, QStringLiteral("The entry \"%1\" is damaged.").arg(name));
    total += bytes;
    return true;
}

// The most the entry may unpack to for its packed bytes.
qint64 ratioLimit(qint64 packed, const ZipArchive::Limits& limits)
{
    const double allowed = limits.maxRatio * double(packed) + double(limits.ratioAllowanceBytes);
    return allowed >= double(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(allowed);
}

bool extractAll(unzFile unzip, const QDir& folder, qint64 archiveBytes, const ZipArchive::Limits& limits,
                QStringList& written, QString* error, int* writeCause)
{
    QSet<QString> seen;
    qint64 total = 0;
    for (int status = unzGoToFirstFile(unzip); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(unzip)) {
        if (status != UNZ_OK)
            return fail(error, QStringLiteral("The archive is damaged."));
        unz_file_info64 info{};
        std::array<char, 1024> raw{};
        if (unzGetCurrentFileInfo64(unzip, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= raw.size())
            return fail(error, QStringLiteral("The archive holds an unreadable entry name."));
        const QString name = checkedName(QByteArray(raw.data(), int(info.size_filename)), info, limits, seen, error);
        if (name.isEmpty())
            return false;
        seen.insert(name);
        if (limits.skipped.contains(name))
            continue;
        const QString target = folder.filePath(name);
        written << target;
        // The total's rest or the packed size binds when it is below the entry's own limit.
        // A packed size the archive states can be no more than the archive itself.
        const qint64 packed = qint64(std::min<ZPOS64_T>(info.compressed_size, ZPOS64_T(archiveBytes)));
        const qint64 byPacking = ratioLimit(packed, limits);
        const qint64 maxBytes = std::min({limits.entryBytes.value(name), limits.totalBytes - total, byPacking});
        const QString bound =
            maxBytes == byPacking ? QStringLiteral("its %1 packed bytes allow").arg(packed) : QStringLiteral("it may hold");
        if (!extractEntry(unzip, target, name, maxBytes, bound, total, error, writeCause))
            return false;
    }
    return true;
}

} // namespace

bool ZipArchive::create(const QString& path, const QStringList& files, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(error, QStringLiteral("The archive \"%1\" cannot be created: %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    QString unread;
    int cause = 0;
    const bool written = create(fd, files, &unread, &cause);
    if (::close(fd) != 0 && written)
        return fail(error, QStringLiteral("The archive \"%1\" could not be completed: %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!written)
        return fail(error, QStringLiteral("\"%1\" could not be written: %2")
                               .arg(unread.isEmpty() ? path : unread, QString::fromLocal8Bit(std::strerror(cause))));
    return true;
}

bool ZipArchive::create(int fd, const QStringList& files, QString* unread, int* cause)
{
    Sink sink{fd};
    zlib_filefunc64_def functions = sinkFunctions(sink);
    std::unique_ptr<void, ZipCloser> zip(zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions));
    *cause = 0;
    if (!zip)
        return false;
    for (const QString& file : files) {
        int readCause = 0;
        if (addFile(zip.get(), file, &readCause))
            continue;
        // A file's read error, unless the archive's write failed first.
        if (sink.cause == 0 && readCause != 0) {
            *unread = file;
            *cause = readCause;
        } else {
            *cause = sink.cause;
        }
        return false;
    }
    const bool closed = zipClose(zip.release(), nullptr) == ZIP_OK;
    *cause = sink.cause;
    return closed && sink.cause == 0;
}

qint64 ZipArchive::packedBytes(const QStringList& files)
{
    Sink sink;
    zlib_filefunc64_def functions = sinkFunctions(sink);
    std::unique_ptr<void, ZipCloser> zip(zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions));
    int cause = 0;
    for (const QString& file : files)
        addFile(zip.get(), file, &cause);
    zipClose(zip.release(), nullptr);
    return qint64(sink.end);
}

bool ZipArchive::extract(const QString& path, const QString& folder, const QSet<QString>& allowedNames,
                         qint64 maxEntryBytes, QString* error)
{
    Limits limits;
    for (const QString& name : allowedNames)
        limits.entryBytes.insert(name, maxEntryBytes);
    return extract(path, folder, limits, error);
}

bool ZipArchive::extract(const QString& path, const QString& folder, const Limits& limits, QString* error,
                         int* writeCause)
{
    int cause = 0;
    if (writeCause)
        *writeCause = 0;
    std::unique_ptr<void, UnzipCloser> unzip(unzOpen64(QFile::encodeName(path).constData()));
    if (!unzip)
        return fail(error, QStringLiteral("\"%1\" is not a readable archive.").arg(VisibleText::of(path)));
    QStringList written;
    if (extractAll(unzip.get(), QDir(folder), QFileInfo(path).size(), limits, written, error, &cause))
        return true;
    for (const QString& file : written)
        QFile::remove(file);
    if (writeCause)
        *writeCause = cause;
    return false;
}

int ZipArchive::readRefusal(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::array<char, 64 * 1024> buffer{};
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0 || (got < 0 && errno == EINTR)) {
    }
    const int cause = got < 0 ? errno : 0;
    ::close(fd);
    return cause;
}

QList<qint64> ZipArchive::unpackedBytes(const QString& path, const Limits& limits)
{
    QList<qint64> sizes;
    std::unique_ptr<void, UnzipCloser> unzip(unzOpen64(QFile::encodeName(path).constData()));
    if (!unzip)
        return sizes;
    for (int status = unzGoToFirstFile(unzip.get()); status == UNZ_OK; status = unzGoToNextFile(unzip.get())) {
        unz_file_info64 info{};
        std::array<char, 1024> raw{};
        if (unzGetCurrentFileInfo64(unzip.get(), &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= raw.size())
            break;
        const QString name = QString::fromUtf8(raw.data(), int(info.size_filename));
        if (!limits.entryBytes.contains(name))
            continue;
        const qint64 stated = qint64(std::min<ZPOS64_T>(info.uncompressed_size, std::numeric_limits<qint64>::max()));
        const qint64 byPacking = ratioLimit(qint64(info.compressed_size), limits);
        sizes.append(std::min({stated, limits.entryBytes.value(name), byPacking}));
    }
    return sizes;
}

} // namespace corvana
