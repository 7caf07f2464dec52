#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/plist/PropertyList.h"

#include <QVariantMap>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace corvana::test {

// A zip archive of the entries as they are given, names and all: the way a damaged or hostile
// archive reaches the import.
inline void writeArchive(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Every entry of the archive, in its order, unpacked.
inline QList<std::pair<QByteArray, QByteArray>> entriesIn(const QString& path)
{
    QList<std::pair<QByteArray, QByteArray>> entries;
    unzFile unzip = unzOpen64(QFile::encodeName(path).constData());
    if (!unzip)
        return entries;
    for (int status = unzGoToFirstFile(unzip); status == UNZ_OK; status = unzGoToNextFile(unzip)) {
        char name[256] = {};
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(unzip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        QByteArray data(qsizetype(info.uncompressed_size), Qt::Uninitialized);
        unzOpenCurrentFile(unzip);
        unzReadCurrentFile(unzip, data.data(), unsigned(data.size()));
        unzCloseCurrentFile(unzip);
        entries.append({QByteArray(name), data});
    }
    unzClose(unzip);
    return entries;
}

// The archive as the exporter wrote it, with its "info" changed by `alter`: the recordings
// stay as they were.
inline void alterInfo(const QString& path, const std::function<void(QVariantMap&)>& alter)
{
    QList<std::pair<QByteArray, QByteArray>> entries = entriesIn(path);
    for (auto& [name, data] : entries) {
        if (name != "info")
            continue;
        QVariantMap info = PropertyList::fromBytes(data).toMap();
        alter(info);
        data = PropertyList::toXml(info);
    }
    ASSERT_TRUE(QFile::remove(path));
    writeArchive(path, entries);
}

// The test folders in the Documents folder, the store and the import area aside.
inline QStringList testFolders(const QString& documents)
{
    QStringList folders = QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.removeAll(QStringLiteral("Import"));
    return folders;
}

// Every file and folder in the Documents folder but the store's own files and the import area:
// what an import may leave behind.
inline QStringList importLeftovers(const QString& documents)
{
    QStringList found;
    QDirIterator it(documents, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(documents).relativeFilePath(it.next());
        if (!path.startsWith(QStringLiteral("Corvana.sqlite")) && path != QStringLiteral("Import"))
            found << path;
    }
    return found;
}

} // namespace corvana::test
