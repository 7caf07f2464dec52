// In the user's own Documents folder, what the user put there is theirs to choose: their links to a
// store, settings and a test folder kept on another disk are followed and used, and an export
// carries that test whole. An entry of another account at a test folder's name is not: no export,
// report or clean-up reaches through it, even where it leads to a folder of the user's own.
#include "app/records/StoreReserve.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/TestArchivePlan.h"
#include "app/records/TestFolder.h"
#include "app/settings/SettingsStore.h"
#include "platform/documents/SharedFolder.h"
#include "tests/app/records/ArchiveTestSupport.h"
#include "tests/app/records/RecordingFilesTestSupport.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/ForeignEntry.h"
#include "tests/support/OtherUserChild.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace corvana {
namespace {

constexpr int kSeconds = 12;
constexpr int kDiskKilobytes = 64 * 1024;

bool isLink(const QString& path)
{
    struct stat entry = {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

// Moves what stands at `path` to `elsewhere` and links it back, as the user does with a file
// moved to another disk.
bool moveAndLinkBack(const QString& path, const QString& elsewhere)
{
    return QProcess::execute(QStringLiteral("mv"), {path, elsewhere}) == 0
           && ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData()) == 0;
}

class PrivateFolderLinks : public test::RecordingFiles
{
protected:
    // A finished test: 12 s of exercise recorded and one stage.
    void finishTest()
    {
        record(kSeconds);
        files.completedECGsWithDuration(float(kSeconds), NSStressTestDataManager::kRunning);
        test_->name = QStringLiteral("Bruce");
        StressTestLevel* level = stage(test_, 10.0f, QStringLiteral("Stress 1"), 60.0f);
        level->duration_real = float(kSeconds);
        ASSERT_TRUE(test_->save());
    }
    QString folder() const { return docs.filePath(test_->folder()); }
    QString archive() const { return docs.filePath(QStringLiteral("Keller.trevan")); }
    bool readsTheRecording() const
    {
        NSStressTestDataManager reader;
        reader.setRate(kRate);
        reader.setCurrentStressTest(test_);
        return readsSecond(reader, NSStressTestDataManager::kRunning, kSeconds - 1);
    }
};

TEST_F(PrivateFolderLinks, TheUsersOwnLinksToAnotherDiskAreUsedAndExportedWhole)
{
    test::MountedTmpfs disk(kDiskKilobytes);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting another disk takes root";
    // The list is the process's: earlier tests here may have noted entries of their own.
    const qsizetype notedBefore = SharedFolder::replacedEntries().size();
    finishTest();
    SettingsStore settings(SettingsStore::defaultPath());
    settings.setValue(QStringLiteral("kept-on-another-disk"), 7);
    ASSERT_TRUE(settings.saveSettings());
    const QString testFolder = test_->folder();
    const QString store = docs.filePath(QString::fromLatin1(RecordStore::kFileName));
    restart();
    ASSERT_TRUE(moveAndLinkBack(store, disk.filePath(QStringLiteral("store.sqlite"))));
    ASSERT_TRUE(moveAndLinkBack(SettingsStore::defaultPath(), disk.filePath(QStringLiteral("settings.plist"))));
    ASSERT_TRUE(moveAndLinkBack(docs.filePath(testFolder), disk.filePath(QStringLiteral("test"))));

    // The store, read again through the user's link.
    const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
    ASSERT_EQ(patients.size(), 1) << "the store on the other disk was not used";
    ASSERT_EQ(patients.first()->myStressTests().size(), 1);
    test_ = patients.first()->myStressTests().first();
    EXPECT_TRUE(RecordStore::shared().canSave());
    EXPECT_TRUE(readsTheRecording()) << "the report and the review read nothing through the user's link";

    SettingsStore reread(SettingsStore::defaultPath());
    EXPECT_TRUE(reread.startupNotice().isEmpty()) << reread.startupNotice().toStdString();
    EXPECT_EQ(reread.value(QStringLiteral("kept-on-another-disk")).toInt(), 7);
    reread.setValue(QStringLiteral("kept-on-another-disk"), 8);
    ASSERT_TRUE(reread.saveSettings());
    const SettingsStore onTheDisk(disk.filePath(QStringLiteral("settings.plist")));
    EXPECT_EQ(onTheDisk.value(QStringLiteral("kept-on-another-disk")).toInt(), 8)
        << "the settings were not saved where the user's link leads";

    QString error;
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive(), &error)) << error.toStdString();
    qsizetype recordings = 0;
    for (const auto& [name, data] : test::entriesIn(archive())) {
        if (name == "info")
            continue;
        QFile recorded(disk.filePath(QStringLiteral("test/") + QString::fromUtf8(name)));
        ASSERT_TRUE(recorded.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(data, recorded.readAll()) << name.toStdString() << " was not exported whole";
        ++recordings;
    }
    EXPECT_GT(recordings, 0) << "no recording was exported";

    for (const QString& name : {store, SettingsStore::defaultPath(), docs.filePath(testFolder)})
        EXPECT_TRUE(isLink(name)) << name.toStdString() << " is no longer the user's link";
    const QStringList setAside = SharedFolder::replacedEntries().mid(notedBefore);
    EXPECT_TRUE(setAside.isEmpty()) << "set aside: " << setAside.join(u' ').toStdString();
    const QStringList aside = QDir(docs.path()).entryList(
        {QStringLiteral("*.replaced*"), QStringLiteral("*unreadable*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
    EXPECT_TRUE(aside.isEmpty()) << aside.join(u' ').toStdString();
}

// Another account's link at a finished test's folder name, leading to a folder of the user's own
// that holds a recording: only the no-follow open keeps it out, as the folder it leads to passes
// every check of whose it is.
TEST_F(PrivateFolderLinks, AnotherAccountsLinkAtATestsFolderIsNeverReachedThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    finishTest();
    QTemporaryDir elsewhere;
    const QString theirs = elsewhere.filePath(QStringLiteral("test"));
    ASSERT_TRUE(moveAndLinkBack(folder(), theirs));
    ASSERT_EQ(::lchown(QFile::encodeName(folder()).constData(), test::kNobody, test::kNobody), 0);
    QFile reserve(QDir(theirs).filePath(StoreReserve::kFileName));
    ASSERT_TRUE(reserve.open(QIODevice::WriteOnly));
    reserve.close();
    const QStringList before = QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QString error;
    EXPECT_FALSE(StressImportExportObject::exportStressTest(*test_, archive(), &error))
        << "an archive was written from what another account's link leads to";
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be read"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(archive()));
    EXPECT_FALSE(readsTheRecording()) << "the report read through another account's link";
    StoreReserve::drop(folder());

    EXPECT_EQ(QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
        << "written or deleted through another account's link";
}

// An import whose test cannot be kept removes the recordings it moved into the test's folder, and
// the folder: what another account put at the folder's name meanwhile is set aside, and nothing
// behind it removed.
TEST_F(PrivateFolderLinks, AFailedImportRemovesNothingBehindAnotherAccountsLinkAtItsFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    QTemporaryDir elsewhere;
    for (const QString& base : TestArchivePlan::kBaseNames) {
        QFile recording(elsewhere.filePath(QStringLiteral("running_") + base));
        ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    }
    const QString behind = QDir(elsewhere.path()).entryList(QDir::Files).join(u' ');
    const QVariantMap info{{"test_protocol_name", "Bruce"},
                           {"patient_key", QVariantMap{{"lastname", "Keller"}, {"firstname", "Anna"}, {"gender", 2}}},
                           {"run_key", QVariantList{QVariantMap{{"name", "Stress 1"}, {"duration", 60.0}}}}};
    QString made;
    bool swapped = false;
    // The folder the import made gives way to another account's link, and the test cannot be kept.
    const QString claimed = TestFolder::claim(QDateTime::currentDateTime());
    const StressTest* imported = StressTest::importResultFrom(info, claimed, [&](const StressTest& importing) {
        made = docs.filePath(importing.folder());
        swapped = QDir().rmdir(made) && QFile::link(elsewhere.path(), made) && test::givenToNobody(made);
        return false;
    });

    ASSERT_TRUE(swapped) << "no link took the place of the test's folder " << made.toStdString();
    EXPECT_EQ(imported, nullptr);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files).join(u' '), behind) << "removed through another account's link";
    EXPECT_TRUE(test::isNobodys(made + QStringLiteral(".replaced"))) << "the link was not set aside";
    EXPECT_TRUE(test::toldAsNobodys(made)) << SharedFolder::replacedEntries().join(u'\n').toStdString();
}

} // namespace
} // namespace corvana
