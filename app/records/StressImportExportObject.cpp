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
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/ReplacingFile.h"
#include "platform/documents/SharedFolder.h"
#include "platform/plist/PropertyList.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

bool notWritten(QString* error, const ReplacingFile& archive)
{
    return fail(error, QStringLiteral("The archive %1 could not be written: %2. Make room in its folder, or let "
                                      "your account write there, then export again.")
                           .arg(QDir::toNativeSeparators(archive.path()), archive.errorString()));
}

QString namedAndBorn(const QString& first, const QString& last, const QDate& birthday)
{
    const QString born = birthday.isValid() ? birthday.toString(Qt::ISODate) : QStringLiteral("no birthday");
    return QStringLiteral("\"%1 %2\" (%3)").arg(first, last, born);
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
bool unpackRecordings(const QString& path, const QVariantMap& info, const QString& folder, QString* reason)
{
    if (!ZipArchive::extract(path, folder, TestArchivePlan::recordings(info), reason))
        return false;
    *reason = TestArchivePlan::recordedValuesProblem(folder);
    return reason->isEmpty();
}

} // namespace

void StressImportExportObject::insertFilesSub(const QString& prefix, const QString& folder, QStringList& into)
{
    for (const QString& base : TestArchivePlan::kBaseNames)
        into.append(QDir(folder).filePath(prefix + base));
}

void StressImportExportObject::moveFromPath(const QString& source, const QString& target, const QString& prefix)
{
    for (const QString& base : TestArchivePlan::kBaseNames)
        QFile::rename(QDir(source).filePath(prefix + base), QDir(target).filePath(prefix + base));
}

bool StressImportExportObject::exportStressTest(StressTest& test, const QString& path, QString* error)
{
    // Made new here, and written through the file made: never through a link at the name.
    QString name;
    const SharedFolder folder = SharedFolder::parentOf(path, &name);
    const int archive = folder.create(name);
    if (archive < 0)
        return fail(error, QStringLiteral("\"%1\" already exists.").arg(path));
    const bool exported = exportInto(test, archive, error);
    ::close(archive);
    // What another account put at the name meanwhile is set aside, never removed.
    if (!exported)
        folder.remove(name);
    return exported;
}

bool StressImportExportObject::exportStressTestInPlace(StressTest& test, const QString& path, QString* error)
{
    ReplacingFile archive(path);
    if (!archive.open())
        return notWritten(error, archive);
    if (!exportInto(test, archive.handle(), error))
        return false;
    return archive.commit() || notWritten(error, archive);
}

bool StressImportExportObject::exportInto(StressTest& test, int archive, QString* error)
{
    // Imported anywhere, an archive of a test that waits would read as a finished test without
    // its results.
    if (InterruptedTestRecovery::isInterrupted(test))
        return fail(error, QStringLiteral("This test is not yet completed: its recording waits to be completed in its "
                                          "folder. Open the test once its folder can be read, or start the program "
                                          "again, which completes it; then export it."));
    // Through the open Documents folder: whatever another account put at the folder's name is
    // neither read nor written.
    const SharedFolder reached = TestFolder::reach(test.folder());
    const int cause = errno;
    if (!reached.isOpen())
        return fail(error, unreachedFolder(documentsPath(test.folder()), cause));
    const QString folder = reached.path();
    const QString info = QDir(folder).filePath(TestArchivePlan::kInfo);
    QString reason;
    if (!PropertyList::writeFile(info, QVariant::fromValue(test.exportDictionary()), &reason))
        return fail(error, QStringLiteral("The test's record could not be written: %1. Let your account write in "
                                          "the test's folder, then export again.")
                               .arg(reason));
    QStringList files{info};
    if (recordedLevel(test.deepbreathing()))
        insertFilesSub(QStringLiteral("deepbreathing_"), folder, files);
    if (recordedLevel(test.warmup()))
        insertFilesSub(QStringLiteral("warnup_"), folder, files);
    insertFilesSub(QStringLiteral("running_"), folder, files);
    return ZipArchive::create(QStringLiteral("/proc/self/fd/%1").arg(archive), files, &reason)
           || fail(error, reason + QStringLiteral(" Let your account read the test's folder and its files, then "
                                                  "export again."));
}

StressTest* StressImportExportObject::importStressTestFromFile(const QString& path, QString* error)
{
    // A fresh folder per import, so that nothing of an earlier archive can slip into this test.
    // Unpacked only into the program's own folder, where no one else can change it.
    const SharedFolder imports =
        SharedFolder(documentsFolder()).folder(SharedFolder::only(kImports), SharedFolder::Reuse::OwnOrNew);
    QTemporaryDir unpacked(QDir(imports.path()).filePath(kUnpackTemplate));
    if (!imports.isOpen() || !unpacked.isValid()) {
        fail(error, QStringLiteral("No folder to unpack \"%1\" into.").arg(path));
        return nullptr;
    }
    QString reason;
    const QVariantMap info = checkedInfo(path, unpacked.path(), &reason);
    if (info.isEmpty() || !unpackRecordings(path, info, unpacked.path(), &reason)) {
        fail(error, QStringLiteral("\"%1\" cannot be imported: %2").arg(path, reason));
        return nullptr;
    }
    // The recordings are in the test's folder before the test is on record: an import stopped at
    // any step leaves no stored test without them.
    bool moved = false;
    StressTest* test = StressTest::importResultFrom(info, [&](const StressTest& made) {
        // Through the open Documents folder, as the export reads it.
        const SharedFolder target = TestFolder::reach(made.folder());
        if (!target.isOpen())
            return false;
        for (const QString& prefix : TestArchivePlan::kPrefixes)
            moveFromPath(unpacked.path(), target.path(), prefix);
        moved = onlyInfoLeft(unpacked.path());
        return moved;
    });
    if (!test) {
        fail(error, moved ? QStringLiteral("\"%1\" was not imported, because the test could not be saved: %2")
                                .arg(path, RecordStore::shared().problem())
                          : QStringLiteral("\"%1\" was not imported, because its recordings could not be moved "
                                           "into the test's folder.")
                                .arg(path));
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
}

QVariantMap StressImportExportObject::checkedInfo(const QString& path, const QString& folder, QString* reason)
{
    // "info" comes first: it tells how much the recordings may hold.
    if (!ZipArchive::extract(path, folder, TestArchivePlan::infoOnly(), reason))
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
