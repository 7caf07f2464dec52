#include "app/records/StressImportExportObject.h"

#include "app/records/InterruptedTestRecovery.h"
#include "app/records/Patient.h"
#include "app/records/RecordDictionary.h"
#include "app/records/RecordStore.h"
#include "app/records/RecordsLog.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/TestArchivePlan.h"
#include "app/records/TestFolder.h"
#include "app/records/UnfinishedTestText.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/ReplacingFile.h"
#include "platform/documents/SharedFolder.h"
#include "platform/documents/VisibleText.h"
#include "platform/documents/WriteFault.h"
#include "platform/plist/PropertyList.h"
#include "platform/zip/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvana {

namespace {

bool fail(QString* error, const QString& message)
{
    qCWarning(lcRecords).noquote() << message;
    if (error)
        *error = message;
    return false;
}

bool recordedLevel(const StaticLevel* level)
{
    return level && level->duration() > 0.0f;
}

const QString kImports = QStringLiteral("Import");
// QTemporaryDir puts six letters in place of the X's.
const QString kUnpackTemplate = QStringLiteral("XXXXXX");

// A folder an import unpacked into, at `name` in the imports folder: named as the import names
// them, holding only the files an archive may unpack.
bool unpackedByImport(const QString& name, const SharedFolder& folder)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]{6}$"));
    if (!pattern.match(name).hasMatch())
        return false;
    QStringList archiveNames{TestArchivePlan::kInfo};
    for (const QString& prefix : TestArchivePlan::kPrefixes) {
        for (const QString& base : TestArchivePlan::kBaseNames)
            archiveNames.append(prefix + base);
    }
    const QFileInfoList entries =
        QDir(folder.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::all_of(entries.begin(), entries.end(), [&](const QFileInfo& entry) {
        return entry.isFile() && !entry.isSymLink() && archiveNames.contains(entry.fileName());
    });
}

// The folder at `name` in `imports` and the files in it, each through the open folders.
bool removedWithFiles(const SharedFolder& imports, const SharedFolder& folder, const QString& name)
{
    for (const QString& file : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(file);
    return imports.remove(name);
}

// The imports folder once nothing is left in it: only this user's own empty folder goes, never a
// link at its name or a folder holding anything.
void removeEmptyImports(const SharedFolder& documents)
{
    const QByteArray imports = QFile::encodeName(QDir(documents.path()).filePath(kImports));
    struct stat found = {};
    if (::lstat(imports.constData(), &found) == 0 && S_ISDIR(found.st_mode) && found.st_uid == ::geteuid())
        ::rmdir(imports.constData());
}

// Every recording unpacked into folder has gone on to the test's.
bool onlyInfoLeft(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
           == QStringList{TestArchivePlan::kInfo};
}

// Why the test's folder was not reached, after `cause` (an errno), and what the user can do.
QString unreachedFolder(const QString& folder, int cause)
{
    const QString shown = QDir::toNativeSeparators(folder);
    if (cause == ENOENT)
        return QStringLiteral("The test's folder %1 is missing. Put it back in %2, from a backup if need be, "
                              "then export again.")
            .arg(shown, QDir::toNativeSeparators(documentsFolder()));
    return QStringLiteral("The test's folder %1 cannot be read: %2. Make it a folder of your own account that "
                          "you can read, then export again.")
        .arg(shown, QString::fromLocal8Bit(std::strerror(cause)));
}

const QString kExportAgain = QStringLiteral("export again");
const QString kImportAgain = QStringLiteral("import again");

// The archive at path, of `bytes`, was not written, for the fault. Told once what the failed write
// left is gone, so that the room it held counts as free.
bool archiveNotWritten(QString* error, const QString& path, const WriteFault& fault, qint64 bytes)
{
    const WriteFault needing = fault.needing({bytes}, QFileInfo(path).absolutePath());
    const QString what =
        QStringLiteral("The archive %1 could not be written").arg(VisibleText::of(QDir::toNativeSeparators(path)));
    return fail(error, needing.told(what, kExportAgain));
}

QString namedAndBorn(const QString& first, const QString& last, const QDate& birthday)
{
    const QString born = birthday.isValid() ? birthday.toString(Qt::ISODate) : QStringLiteral("no birthday");
    return QStringLiteral("\"%1 %2\" (%3)").arg(VisibleText::of(first), VisibleText::of(last), born);
}

// The stored patient an archive's internal identifier finds must be the one it names: a test
// filed under another patient is worse than one not imported.
QString identityProblem(const QVariantMap& patient)
{
    const QString internalIdentifier = patient.value(QStringLiteral("internal_identifier")).toString();
    const Patient* known =
        internalIdentifier.isEmpty() ? nullptr : Patient::getPatientWithInternal_Identifier(internalIdentifier);
    if (!known)
        return {};
    const QString first = patient.value(QStringLiteral("firstname")).toString();
    const QString last = patient.value(QStringLiteral("lastname")).toString();
    const QDate birthday = RecordDictionary::dayOf(patient.value(QStringLiteral("birthday")));
    if (first == known->firstname() && last == known->lastname() && birthday == known->birthday())
        return {};
    return QStringLiteral("Its patient %1 is not the stored patient %2, who has the same internal identifier.")
        .arg(namedAndBorn(first, last, birthday), namedAndBorn(known->firstname(), known->lastname(), known->birthday()));
}

// The archive's recordings unpacked into folder, every value one a recording here can hold: a
// page would print the others as they stand.
bool unpackRecordings(const QString& path, const QVariantMap& info, const QString& folder, QString* reason,
                      int* writeCause)
{
    if (!ZipArchive::extract(path, folder, TestArchivePlan::recordings(info), reason, writeCause))
        return false;
    *reason = TestArchivePlan::recordedValuesProblem(folder);
    return reason->isEmpty();
}

// What an import of the archive at path writes: its files unpacked, and its record saved in the
// store, whose pages go once into the store's log and once into the store itself.
QList<qint64> importedBytes(const QString& path)
{
    constexpr qint64 kStorePagesBytes = qint64(64) * 1024;
    const QList<qint64> record = ZipArchive::unpackedBytes(path, TestArchivePlan::infoOnly());
    return ZipArchive::unpackedBytes(path, TestArchivePlan::anyTest()) + record + record
           + QList<qint64>{kStorePagesBytes};
}

} // namespace

void StressImportExportObject::insertFilesSub(const QString& prefix, const QString& folder, QStringList& into)
{
    for (const QString& base : TestArchivePlan::kBaseNames)
        into.append(QDir(folder).filePath(prefix + base));
}

int StressImportExportObject::moveFromPath(const QString& source, const QString& target, const QString& prefix)
{
    int refused = 0;
    for (const QString& base : TestArchivePlan::kBaseNames) {
        const QByteArray from = QFile::encodeName(QDir(source).filePath(prefix + base));
        const QByteArray to = QFile::encodeName(QDir(target).filePath(prefix + base));
        // Never over a file at the target; a disk that cannot rename so moves as Qt does.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            continue;
        if (errno == EINVAL && QFile::rename(QFile::decodeName(from), QFile::decodeName(to)))
            continue;
        if (errno != ENOENT && refused == 0)
            refused = errno;
    }
    return refused;
}

bool StressImportExportObject::exportStressTest(StressTest& test, const QString& path, QString* error)
{
    // Made new here, and written through the file made: never through a link at the name.
    QString name;
    const SharedFolder folder = SharedFolder::parentOf(path, &name);
    const int archive = folder.create(name);
    if (archive < 0)
        return fail(error, QStringLiteral("\"%1\" already exists.").arg(path));
    qint64 bytes = 0;
    std::optional<WriteFault> fault;
    bool exported = exportInto(test, archive, error, &fault, &bytes);
    if (::close(archive) != 0 && exported) {
        fault = WriteFault::ofErrno();
        exported = false;
    }
    // What another account put at the name meanwhile is set aside, never removed.
    if (!exported)
        folder.remove(name);
    if (fault)
        archiveNotWritten(error, path, *fault, bytes);
    return exported;
}

bool StressImportExportObject::exportStressTestInPlace(StressTest& test, const QString& path, QString* error)
{
    ReplacingFile archive(path);
    if (!archive.open())
        return archiveNotWritten(error, path, archive.fault(), 0);
    qint64 bytes = 0;
    std::optional<WriteFault> fault;
    if (!exportInto(test, archive.handle(), error, &fault, &bytes)) {
        archive.cancelWriting();
        if (fault)
            archiveNotWritten(error, path, *fault, bytes);
        return false;
    }
    return archive.commit() || archiveNotWritten(error, path, archive.fault(), bytes);
}

bool StressImportExportObject::exportInto(StressTest& test, int archive, QString* error,
                                          std::optional<WriteFault>* archiveFault, qint64* archiveBytes)
{
    // Imported anywhere, an archive of a test that waits would read as a finished test without
    // its results.
    if (InterruptedTestRecovery::isInterrupted(test))
        return fail(error, UnfinishedTestText::refusal(QStringLiteral("export it")));
    // Through the open Documents folder: whatever another account put at the folder's name is
    // neither read nor written.
    const SharedFolder reached = TestFolder::reach(test.folder());
    const int cause = errno;
    if (!reached.isOpen())
        return fail(error, unreachedFolder(documentsPath(test.folder()), cause));
    const QString folder = reached.path();
    const QString shownFolder = QDir::toNativeSeparators(documentsPath(test.folder()));
    const QString info = QDir(folder).filePath(TestArchivePlan::kInfo);
    QStringList recordings;
    if (recordedLevel(test.deepbreathing()))
        insertFilesSub(QStringLiteral("deepbreathing_"), folder, recordings);
    if (recordedLevel(test.warmup()))
        insertFilesSub(QStringLiteral("warnup_"), folder, recordings);
    insertFilesSub(QStringLiteral("running_"), folder, recordings);
    QString reason;
    const QByteArray record = PropertyList::toXml(QVariant::fromValue(test.exportDictionary()), &reason);
    if (record.isEmpty())
        return fail(error, QStringLiteral("The test's record cannot be exported: %1.").arg(reason));
    WriteFault fault;
    if (!PropertyList::writeBytes(info, record, &reason, &fault)) {
        // The record beside the archive, which holds it once more, packed at most to its own size.
        const QList<qint64> needed{record.size(), ZipArchive::packedBytes(recordings) + record.size()};
        return fail(error, fault.needing(needed, folder)
                               .told(QStringLiteral("The test's record could not be written into its folder %1")
                                         .arg(shownFolder),
                                     kExportAgain));
    }
    const QStringList files = QStringList{info} + recordings;
    QString unread;
    int refused = 0;
    const bool written = ZipArchive::create(archive, files, &unread, &refused);
    // Counted while the test's folder is open.
    *archiveBytes = written ? qint64(::lseek(archive, 0, SEEK_END)) : ZipArchive::packedBytes(files);
    if (written)
        return true;
    if (unread.isEmpty()) {
        *archiveFault = WriteFault(refused);
        return false;
    }
    return fail(error, QStringLiteral("The test's file %1 cannot be read: %2. Let your account read the test's "
                                      "folder and its files, then export again.")
                           .arg(QDir(shownFolder).filePath(QFileInfo(unread).fileName()),
                                QString::fromLocal8Bit(std::strerror(refused))));
}

StressTest* StressImportExportObject::importStressTestFromFile(const QString& path, QString* error)
{
    const SharedFolder documents(documentsFolder());
    StressTest* test = importUnpacked(documents, path, error);
    removeEmptyImports(documents);
    return test;
}

StressTest* StressImportExportObject::importUnpacked(const SharedFolder& documents, const QString& path,
                                                     QString* error)
{
    // A fresh folder per import, so that nothing of an earlier archive can slip into this test.
    // Unpacked only into the program's own folder, where no one else can change it.
    const QString shownImports = QDir::toNativeSeparators(documentsPath(kImports));
    const QString shown = VisibleText::of(path);
    const auto noFolder = [&](const WriteFault& cause) {
        fail(error, cause.told(QStringLiteral("\"%1\" cannot be imported, because no folder to unpack it into can be "
                                              "made in %2")
                                   .arg(shown, shownImports),
                               kImportAgain));
        return nullptr;
    };
    const SharedFolder imports = documents.folder(SharedFolder::only(kImports), SharedFolder::Reuse::OwnOrNew);
    if (!imports.isOpen()) {
        const WriteFault fault = WriteFault::ofErrno();
        // A folder there already was refused as it was opened, which is a read.
        return noFolder(QFileInfo(documentsPath(kImports)).isDir() ? fault.reading() : fault);
    }
    QTemporaryDir unpacked(QDir(imports.path()).filePath(kUnpackTemplate));
    if (!unpacked.isValid())
        return noFolder(WriteFault::ofErrno());
    QString reason;
    int writeCause = 0;
    const QVariantMap info = checkedInfo(path, unpacked.path(), &reason, &writeCause);
    if (info.isEmpty() || !unpackRecordings(path, info, unpacked.path(), &reason, &writeCause)) {
        if (writeCause == 0) {
            // A disk that fails under the archive, or a refusal to read it, is told as such, not as
            // an archive damaged or of another kind; the other causes are said by the reason.
            const int refusal = ZipArchive::readRefusal(path);
            if (refusal == EIO || refusal == EACCES || refusal == EPERM)
                fail(error, WriteFault(refusal).reading().told(
                                QStringLiteral("\"%1\" cannot be imported, because it cannot be read").arg(shown),
                                kImportAgain));
            else
                fail(error, QStringLiteral("\"%1\" cannot be imported: %2").arg(shown, reason));
            return nullptr;
        }
        // Told once what was unpacked is gone, so that the room it held counts as free.
        unpacked.remove();
        const WriteFault fault = WriteFault(writeCause).needing(importedBytes(path), imports.path());
        fail(error, fault.told(QStringLiteral("\"%1\" cannot be imported, because it cannot be unpacked into %2")
                                   .arg(shown, shownImports),
                               kImportAgain));
        return nullptr;
    }
    int folderCause = 0;
    const QString folder = TestFolder::claim(QDateTime::currentDateTime(), &folderCause);
    if (folder.isEmpty()) {
        fail(error, WriteFault(folderCause)
                        .told(QStringLiteral("\"%1\" was not imported, because no folder for its recording can be "
                                             "made in %2")
                                  .arg(shown, QDir::toNativeSeparators(documentsFolder())),
                              kImportAgain));
        return nullptr;
    }
    // The recordings are in the test's folder before the test is on record: an import stopped at
    // any step leaves no stored test without them.
    bool moved = false;
    bool linked = false;
    int moveCause = 0;
    StressTest* test = StressTest::importResultFrom(info, folder, [&](const StressTest& made) {
        // Through the open Documents folder, as the export reads it.
        const SharedFolder target = TestFolder::reach(made.folder());
        if (!target.isOpen()) {
            moveCause = errno;
            linked = QFileInfo(documentsPath(made.folder())).isSymLink();
            return false;
        }
        for (const QString& prefix : TestArchivePlan::kPrefixes) {
            if (const int cause = moveFromPath(unpacked.path(), target.path(), prefix); moveCause == 0)
                moveCause = cause;
        }
        moved = onlyInfoLeft(unpacked.path());
        return moved;
    });
    if (!test) {
        const QString shownFolder = QDir::toNativeSeparators(documentsPath(folder));
        if (moved)
            fail(error, QStringLiteral("\"%1\" was not imported, because the test could not be saved: %2")
                            .arg(shown, RecordStore::shared().problem()));
        else if (linked)
            // Put there after the folder was made, and not to a folder of this user's.
            fail(error, QStringLiteral("\"%1\" was not imported, because a link now stands at the name of its "
                                       "test's folder %2, in place of the folder made for it. Remove the link, "
                                       "then import again.")
                            .arg(shown, shownFolder));
        else
            fail(error, WriteFault(moveCause).told(QStringLiteral("\"%1\" was not imported, because its recordings "
                                                                  "could not be moved into the test's folder %2")
                                                       .arg(shown, shownFolder),
                                                   kImportAgain));
        return nullptr;
    }
    return test;
}

void StressImportExportObject::removeLeftoverImports()
{
    // Through the open Documents folder: another account's entry at the name is set aside, never
    // followed, so that nothing behind it is removed.
    const SharedFolder documents(documentsFolder());
    documents.setAsideForeign(kImports);
    const SharedFolder imports = documents.openFolder(kImports);
    if (!imports.isOpen())
        return;
    for (const QString& name : QDir(imports.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const SharedFolder folder = imports.openFolder(name);
        if (!folder.isOpen() || !unpackedByImport(name, folder))
            continue;
        const QString shown = QDir(documentsPath(kImports)).filePath(name);
        if (removedWithFiles(imports, folder, name))
            qCInfo(lcRecords) << "removed what an unfinished import left in" << shown;
        else
            qCWarning(lcRecords) << "what an unfinished import left in" << shown << "cannot be removed";
    }
    removeEmptyImports(documents);
}

QVariantMap StressImportExportObject::checkedInfo(const QString& path, const QString& folder, QString* reason,
                                                  int* writeCause)
{
    // "info" comes first: it tells how much the recordings may hold.
    if (!ZipArchive::extract(path, folder, TestArchivePlan::infoOnly(), reason, writeCause))
        return {};
    // Read as bytes: a refusal names the archive the user picked, not the folder it went into.
    QFile unpacked(QDir(folder).filePath(TestArchivePlan::kInfo));
    const QVariant info = unpacked.open(QIODevice::ReadOnly) ? PropertyList::fromBytes(unpacked.readAll(), reason)
                                                             : QVariant();
    if (info.typeId() != QMetaType::QVariantMap) {
        *reason = QStringLiteral("It holds no readable test record. %1").arg(*reason);
        return {};
    }
    *reason = TestArchivePlan::problemOf(info.toMap());
    if (reason->isEmpty())
        *reason = identityProblem(info.toMap().value(QStringLiteral("patient_key")).toMap());
    return reason->isEmpty() ? info.toMap() : QVariantMap();
}

} // namespace corvana
