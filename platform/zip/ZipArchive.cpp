#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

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

bool addFile(zipFile zip, const QString& file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return true; // a missing recording is left out
    const QByteArray name = QFileInfo(file).fileName().toUtf8();
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    bool ok = true;
    while (ok && !input.atEnd()) {
        const QByteArray chunk = input.read(kChunk);
        ok = zipWriteInFileInZip(zip, chunk.constData(), unsigned(chunk.size())) == ZIP_OK;
    }
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

// A bare, plain file name of the limits, seen for the first time.
QString checkedName(const QByteArray& raw, const unz_file_info64& info, const ZipArchive::Limits& limits,
                    const QSet<QString>& seen, QString* error)
{
    const QString name = QString::fromUtf8(raw);
    if ((info.external_fa & kUnixTypeMask) == kUnixLink) {
        fail(error, QStringLiteral("The archive holds a link \"%1\".").arg(name));
        return {};
    }
    if (!limits.entryBytes.contains(name) && !limits.skipped.contains(name)) {
        fail(error, QStringLiteral("The archive holds an unexpected entry \"%1\".").arg(name));
        return {};
    }
    if (seen.contains(name)) {
        fail(error, QStringLiteral("The archive holds \"%1\" twice.").arg(name));
        return {};
    }
    return name;
}

// Copies the current entry into target, counting the bytes really inflated rather than the
// sizes the archive claims; adds them to total.
bool extractEntry(unzFile unzip, const QString& target, const QString& name, qint64 maxBytes, const QString& bound,
                  qint64& total, QString* error)
{
    if (unzOpenCurrentFile(unzip) != UNZ_OK)
        return fail(error, QStringLiteral("The entry \"%1\" cannot be read.").arg(name));
    QFile output(target);
    // The user's alone, whatever a default ACL of the folder would give.
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        unzCloseCurrentFile(unzip);
        return fail(error, QStringLiteral("\"%1\" cannot be written.").arg(target));
    }
    std::array<char, kChunk> buffer{};
    qint64 bytes = 0;
    int read = 0;
    while ((read = unzReadCurrentFile(unzip, buffer.data(), unsigned(buffer.size()))) > 0) {
        bytes += read;
        if (bytes > maxBytes) {
            unzCloseCurrentFile(unzip);
            return fail(error, QStringLiteral("The entry \"%1\" is larger than the %2 bytes %3.")
                                   .arg(name)
                                   .arg(maxBytes)
                                   .arg(bound));
        }
        if (output.write(buffer.data(), read) != read) {
            unzCloseCurrentFile(unzip);
            return fail(error, QStringLiteral("\"%1\" cannot be written.").arg(target));
        }
    }
    // Closing checks the CRC of a fully read entry: a truncated or altered entry fails here.
    const int closed = unzCloseCurrentFile(unzip);
    if (read < 0 || closed != UNZ_OK)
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
                QStringList& written, QString* error)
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
        if (!extractEntry(unzip, target, name, maxBytes, bound, total, error))
            return false;
    }
    return true;
}

} // namespace

bool ZipArchive::create(const QString& path, const QStringList& files, QString* error)
{
    std::unique_ptr<void, ZipCloser> zip(zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE));
    if (!zip)
        return fail(error, QStringLiteral("The archive \"%1\" cannot be created.").arg(path));
    for (const QString& file : files) {
        if (!addFile(zip.get(), file))
            return fail(error, QStringLiteral("\"%1\" could not be added to the archive.").arg(file));
    }
    if (zipClose(zip.release(), nullptr) != ZIP_OK)
        return fail(error, QStringLiteral("The archive \"%1\" could not be completed.").arg(path));
    return true;
}

bool ZipArchive::extract(const QString& path, const QString& folder, const QSet<QString>& allowedNames,
                         qint64 maxEntryBytes, QString* error)
{
    Limits limits;
    for (const QString& name : allowedNames)
        limits.entryBytes.insert(name, maxEntryBytes);
    return extract(path, folder, limits, error);
}

bool ZipArchive::extract(const QString& path, const QString& folder, const Limits& limits, QString* error)
{
    std::unique_ptr<void, UnzipCloser> unzip(unzOpen64(QFile::encodeName(path).constData()));
    if (!unzip)
        return fail(error, QStringLiteral("\"%1\" is not a readable archive.").arg(path));
    QStringList written;
    if (extractAll(unzip.get(), QDir(folder), QFileInfo(path).size(), limits, written, error))
        return true;
    for (const QString& file : written)
        QFile::remove(file);
    return false;
}

} // namespace corvana
