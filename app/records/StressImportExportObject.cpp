#include "app/records/StressImportExportObject.h"

#include "app/records/RecordsLog.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/plist/PropertyList.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <array>

namespace corvana {

namespace {

const QString kInfo = QStringLiteral("info");
const std::array<QString, 6> kBaseNames{QStringLiteral("device.dat"), QStringLiteral("ecg.dat"),
                                        QStringLiteral("hr.dat"),     QStringLiteral("spO2.dat"),
                                        QStringLiteral("STContent.dat"), QStringLiteral("STIndex.dat")};
const std::array<QString, 3> kPrefixes{QStringLiteral("running_"), QStringLiteral("deepbreathing_"),
                                       QStringLiteral("warnup_")};
// Nine hours of 12-lead ECG at 500 samples a second; anything larger is not a recording.
constexpr qint64 kMaxEntryBytes = qint64(256) * 1024 * 1024;

bool fail(QString* error, const QString& message)
{
    qCWarning(lcRecords).noquote() << message;
    if (error)
        *error = message;
    return false;
}

QSet<QString> archiveNames()
{
    QSet<QString> names{kInfo};
    for (const QString& prefix : kPrefixes) {
        for (const QString& base : kBaseNames)
            names.insert(prefix + base);
    }
    return names;
}

bool recordedLevel(const StaticLevel* level)
{
    return level && level->duration() > 0.0f;
}

} // namespace

void StressImportExportObject::insertFilesSub(const QString& prefix, const QString& folder, QStringList& into)
{
    for (const QString& base : kBaseNames)
        into.append(QDir(folder).filePath(prefix + base));
}

void StressImportExportObject::moveFromPath(const QString& source, const QString& target, const QString& prefix)
{
    for (const QString& base : kBaseNames)
        QFile::rename(QDir(source).filePath(prefix + base), QDir(target).filePath(prefix + base));
}

bool StressImportExportObject::exportStressTest(StressTest& test, const QString& path, QString* error)
{
    if (QFile::exists(path))
        return fail(error, QStringLiteral("\"%1\" already exists.").arg(path));
    const QString folder = documentsPath(test.folder());
    const QString info = QDir(folder).filePath(kInfo);
    QString reason;
    if (!PropertyList::writeFile(info, QVariant::fromValue(test.exportDictionary()), &reason))
        return fail(error, QStringLiteral("The test's record could not be written: %1").arg(reason));
    QStringList files{info};
    if (recordedLevel(test.deepbreathing()))
        insertFilesSub(QStringLiteral("deepbreathing_"), folder, files);
    if (recordedLevel(test.warmup()))
        insertFilesSub(QStringLiteral("warnup_"), folder, files);
    insertFilesSub(QStringLiteral("running_"), folder, files);
    if (!ZipArchive::create(path, files, &reason)) {
        QFile::remove(path);
        return fail(error, reason);
    }
    return true;
}

StressTest* StressImportExportObject::importStressTestFromFile(const QString& path, QString* error)
{
    // A fresh folder per import, so that nothing of an earlier archive can slip into this test.
    const QString imports = documentsPath(QStringLiteral("Import"));
    QDir().mkpath(imports);
    QTemporaryDir unpacked(QDir(imports).filePath(QStringLiteral("XXXXXX")));
    if (!unpacked.isValid()) {
        fail(error, QStringLiteral("No folder to unpack \"%1\" into.").arg(path));
        return nullptr;
    }
    QString reason;
    if (!ZipArchive::extract(path, unpacked.path(), archiveNames(), kMaxEntryBytes, &reason)) {
        fail(error, QStringLiteral("\"%1\" cannot be imported: %2").arg(path, reason));
        return nullptr;
    }
    const QVariant info = PropertyList::readFile(unpacked.filePath(kInfo), &reason);
    if (info.typeId() != QMetaType::QVariantMap) {
        fail(error, QStringLiteral("\"%1\" holds no readable test record. %2").arg(path, reason));
        return nullptr;
    }
    StressTest* test = StressTest::importResultFrom(info.toMap());
    const QString target = documentsPath(test->folder());
    for (const QString& prefix : kPrefixes)
        moveFromPath(unpacked.path(), target, prefix);
    return test;
}

} // namespace corvana
