// A new test gets a recording folder the program made itself, or does not start: on a Documents
// folder that takes no new entry (every inode of its disk taken) while the store still saves, the
// test is refused with an alert instead of being recorded into a folder that is not there.
#include "app/records/StressTest.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/OpenAlerts.h"

#include <QDir>
#include <QProcess>

#include <sys/statvfs.h>

namespace corvana::test {
namespace {

// Leaves the disk no inode to make a file or folder with; false when the disk refuses.
bool takeEveryInode(const MountedTmpfs& disk)
{
    struct statvfs found = {};
    if (::statvfs(QFile::encodeName(disk.path()).constData(), &found) != 0)
        return false;
    const QString used = QString::number(found.f_files - found.f_ffree);
    const QStringList remount{QStringLiteral("-o"), QStringLiteral("remount,nr_inodes=") + used, disk.path()};
    return QProcess::execute(QStringLiteral("mount"), remount) == 0
           && !QFile(disk.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
}

class FolderNeverFollowedNoFolder : public Records
{
};

TEST_F(FolderNeverFollowedNoFolder, ATestThatGetsNoFolderOfItsOwnDoesNotStartAndTheUserIsTold)
{
    MountedTmpfs disk(8192);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (it takes root)";
    qputenv("CORVANA_DOCUMENTS", disk.path().toUtf8());
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ASSERT_TRUE(takeEveryInode(disk)) << "the disk still takes new entries";

    EXPECT_EQ(newTest(patient), nullptr) << "a test was made without a folder of its own";
    const QStringList alerts = closeAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("no folder for its recording")))
        << alerts.first().toStdString();
    EXPECT_TRUE(QDir(disk.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    patient->lastname = QStringLiteral("Still saved");
    EXPECT_TRUE(patient->save()) << "the store saves on";
}

} // namespace
} // namespace corvana::test
