// The program and its Documents folder: one running program per folder (a second one, started
// beside a demo run in a child process, in this process or as the program itself, is turned away
// without writing, also when the lock file was deleted, and closes after its alert; the folder of
// a program killed with SIGKILL is taken over; a folder replaced under a running program is taken
// again or said to be lost), what unfinished imports left is cleared at the start, and a store on
// a disk turned read-only is said once and claims no recovery.
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/StressTestLevel.h"
#include "app/shell/AppDelegate.h"
#include "platform/documents/DocumentsLock.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdlib>

namespace corvana::test {
namespace {

// demo-run takes the folder at its launch; the resting ECG keeps it running well after that.
constexpr int kChildTimeoutMs = 2 * 60 * 1000;

// Every file under the folder with its size and time of change.
QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        files.insert(file.filePath(), QStringLiteral("%1 %2").arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch()));
    }
    return files;
}

qint64 lockHolder(const QString& folder)
{
    QFile lock(QDir(folder).filePath(QString::fromLatin1(DocumentsLock::kFileName)));
    return lock.open(QIODevice::ReadOnly) ? lock.readAll().trimmed().toLongLong() : 0;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class DocumentsFolder : public ShellTest
{
protected:
    bool launch(AppDelegate& program) { return program.launch(noPrograms.path(), kScreenWidth, &settings(), silentPrintPort()); }

    // A Documents folder on the disk as a test the program was killed in left it: the store
    // and the heart rates of the exercise.
    void leaveAnInterruptedTest(const MountedTmpfs& disk)
    {
        qputenv("CORVANA_DOCUMENTS", disk.path().toUtf8());
        Patient* patient = readyPatient();
        StressTest* test = newTest(patient);
        runningStage(test, 1, QStringLiteral("Stage 1"), 60);
        ASSERT_TRUE(patient->save());
        writeFile(QDir(disk.path()).filePath(test->folder() + QStringLiteral("/hr.dat")), QByteArray(2 * 40, '\x50'));
    }
    static bool stillInterrupted()
    {
        const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
        return patients.size() == 1 && patients.first()->myStressTests().size() == 1
               && InterruptedTestRecovery::isInterrupted(*patients.first()->myStressTests().first());
    }
    // The alerts once the launch's own have come up; none may claim a recovery.
    static QList<QMessageBox*> alertsAfterLaunch()
    {
        EXPECT_TRUE(waitUntil([] { return !openAlerts().isEmpty(); })) << "the launch's alerts come up";
        const QList<QMessageBox*> alerts = openAlerts();
        for (const QMessageBox* alert : alerts)
            EXPECT_NE(alert->windowTitle(), AppDelegate::kRecoveredTitle) << alert->text().toStdString();
        return alerts;
    }

    QTemporaryDir noPrograms;
};

// Answers the alert of a program turned away with a click on its OK, once it is up; what the
// program then ends with.
int answeredRefusal(const AppDelegate& refused)
{
    QTimer answer;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QMessageBox* alert : openAlerts()) {
            if (alert->windowTitle() == AppDelegate::kFolderInUseTitle && alert->button(QMessageBox::Ok)) {
                QTest::mouseClick(alert->button(QMessageBox::Ok), Qt::LeftButton);
                return;
            }
        }
        // So that a missing alert fails the test rather than hanging it.
        if (waited.elapsed() > 60000)
            closeTopLevels();
    });
    answer.start(100);
    return refused.refuseLaunch();
}

// What the Corvana program itself, started on the folder, writes on its error output until it says
// it is turned away (it then waits on its alert, which no one answers here) or ends.
QString refusedProgramSays(const QString& folder)
{
    const QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANA_DOCUMENTS"), folder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Its settings and caches stay out of the real home folder.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(variable), home.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    diesWithThisProcess(program);
    program.start(QString::fromLocal8Bit(corvanaProgram()));
    QByteArray said;
    const bool answered = waitUntil([&] {
        said += program.readAllStandardError();
        return said.contains("in use by another running program") || program.state() == QProcess::NotRunning;
    }, 60000);
    if (!answered)
        ADD_FAILURE() << "the program neither said it is turned away nor ended within 60 s";
    program.kill();
    program.waitForFinished();
    return QString::fromLocal8Bit(said + program.readAllStandardError());
}

// A clean-up tool or a sync client may delete the lock file while the first program runs.
struct SecondProgram
{
    const char* name;
    bool lockFileDeleted;
};

void PrintTo(const SecondProgram& c, std::ostream* os)
{
    *os << c.name;
}

class SecondPrograms : public DocumentsFolder, public ::testing::WithParamInterface<SecondProgram>
{
};

TEST_P(SecondPrograms, WriteNothingAndCloseAfterTheirAlertAndTheFolderOfAKilledOneIsTakenOver)
{
    const SecondProgram& c = GetParam();
    settings();
    // What a killed import left: a second program must leave even this alone.
    writeFile(docs.filePath(QStringLiteral("Import/AbxyCd/info")), "partial");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    diesWithThisProcess(child);
    child.start(QString::fromUtf8(corvana::test::demoRunProgram()), {QStringLiteral("--documents"), docs.path()});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 first = child.processId();
    ASSERT_TRUE(waitUntil([&] { return lockHolder(docs.path()) == first || child.state() == QProcess::NotRunning; },
                          kChildTimeoutMs));
    ASSERT_EQ(child.state(), QProcess::Running) << "demo-run ended before the second program started";
    // Held still, so that whatever changes in the folder is the second program's doing.
    ::kill(pid_t(first), SIGSTOP);
    if (c.lockFileDeleted)
        ASSERT_TRUE(QFile::remove(docs.filePath(QString::fromLatin1(DocumentsLock::kFileName))));
    const QMap<QString, QString> before = snapshot(docs.path());
    {
        AppDelegate second;
        ASSERT_FALSE(launch(second)) << "a second program started on the folder";
        EXPECT_EQ(second.window(), nullptr);
        EXPECT_TRUE(second.launchProblem().contains(QStringLiteral("in use by another running program")))
            << second.launchProblem().toStdString();
        // With the lock file gone nothing names the first program.
        const QString holder = c.lockFileDeleted ? QStringLiteral("unknown") : QString::number(first);
        EXPECT_TRUE(second.launchProblem().contains(QStringLiteral("process id ") + holder))
            << second.launchProblem().toStdString();
        EXPECT_EQ(answeredRefusal(second), EXIT_FAILURE);
        EXPECT_TRUE(openAlerts().isEmpty()) << "the alert stayed open";
    }
    const QString said = refusedProgramSays(docs.path());
    EXPECT_TRUE(said.contains(QStringLiteral("in use by another running program"))) << said.toStdString();
    EXPECT_EQ(snapshot(docs.path()), before);

    ::kill(pid_t(first), SIGKILL);
    child.waitForFinished();
    AppDelegate next;
    ASSERT_TRUE(launch(next)) << next.launchProblem().toStdString();
    EXPECT_EQ(lockHolder(docs.path()), QCoreApplication::applicationPid());
    closeTopLevels();
}

INSTANTIATE_TEST_SUITE_P(Lock, SecondPrograms,
                         ::testing::Values(SecondProgram{"LockFileKept", false}, SecondProgram{"LockFileDeleted", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What happens to the Documents folder while the program runs, and what the program says of it.
struct FolderChange
{
    const char* name;
    bool deleteLockFileOnly;     // else the folder is moved away and a new one made in its place
    bool newFolderTaken;         // another program takes the new folder before the program looks
    const QString* told;         // the alert's text, nullptr for none
};

void PrintTo(const FolderChange& c, std::ostream* os)
{
    *os << c.name;
}

class FolderChanges : public DocumentsFolder, public ::testing::WithParamInterface<FolderChange>
{
protected:
    ~FolderChanges() override { QDir(moved()).removeRecursively(); }
    QString moved() const { return docs.path() + QStringLiteral(".moved"); }
};

QMessageBox* folderChangedAlert()
{
    for (QMessageBox* alert : openAlerts()) {
        if (alert->windowTitle() == AppDelegate::kFolderChangedTitle)
            return alert;
    }
    return nullptr;
}

TEST_P(FolderChanges, TheRunningProgramKeepsTheFolderAtItsPathOrSaysItLostIt)
{
    const FolderChange& c = GetParam();
    AppDelegate program;
    ASSERT_TRUE(launch(program));
    closeTopLevels();
    const qint64 self = QCoreApplication::applicationPid();
    if (c.deleteLockFileOnly) {
        ASSERT_TRUE(QFile::remove(docs.filePath(QString::fromLatin1(DocumentsLock::kFileName))));
    } else {
        ASSERT_TRUE(QDir().rename(docs.path(), moved()));
        ASSERT_TRUE(QDir().mkpath(docs.path()));
    }
    // Another program's lock on the new folder, taken before this program's events run again; by
    // the shell itself, which becomes the sleep, so that killing it frees the folder, and it dies
    // with this process.
    QProcess other;
    if (c.newFolderTaken) {
        diesWithThisProcess(other);
        other.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                           QStringLiteral("exec 9<\"$0\" && flock -n 9 && echo held && exec sleep 600"),
                                           docs.path()});
        ASSERT_TRUE(other.waitForReadyRead(60000)) << "flock did not take the new folder";
    }
    if (c.told) {
        ASSERT_TRUE(waitUntil([] { return folderChangedAlert() != nullptr; }, 60000)) << "the user was not told";
        EXPECT_EQ(folderChangedAlert()->text(), c.told->arg(QDir::toNativeSeparators(docs.path())));
    }
    if (!c.newFolderTaken) {
        ASSERT_TRUE(waitUntil([&] { return lockHolder(docs.path()) == self; }, 60000))
            << "the lock file does not name the program again";
        AppDelegate second;
        EXPECT_FALSE(launch(second)) << "a second program started on the folder";
        EXPECT_EQ(folderChangedAlert() != nullptr, c.told != nullptr);
    }
    other.kill();
    other.waitForFinished();
    closeTopLevels();
}

INSTANTIATE_TEST_SUITE_P(
    Lock, FolderChanges,
    ::testing::Values(FolderChange{"LockFileDeleted", true, false, nullptr},
                      FolderChange{"FolderReplaced", false, false, &AppDelegate::kFolderReplacedMessage},
                      FolderChange{"FolderReplacedAndTaken", false, true, &AppDelegate::kFolderLostMessage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentsFolder, WhatUnfinishedImportsLeftIsRemovedAtTheStartAndNothingElse)
{
    const QString imports = docs.filePath(QStringLiteral("Import"));
    writeFile(imports + QStringLiteral("/AbxyCd/info"), "partial record");
    writeFile(imports + QStringLiteral("/AbxyCd/running_ecg.dat"), QByteArray(64 * 1024, '\x01'));
    writeFile(imports + QStringLiteral("/ZzqyXw/warnup_hr.dat"), QByteArray(100, '\x02'));
    // The user's own: a six-letter folder with other files, another folder, a loose file.
    writeFile(imports + QStringLiteral("/Photos/notes.txt"), "mine");
    writeFile(imports + QStringLiteral("/archives/test.zip"), "mine too");
    writeFile(imports + QStringLiteral("/info"), "loose");

    AppDelegate program;
    ASSERT_TRUE(launch(program));
    EXPECT_FALSE(QFileInfo::exists(imports + QStringLiteral("/AbxyCd")));
    EXPECT_FALSE(QFileInfo::exists(imports + QStringLiteral("/ZzqyXw")));
    EXPECT_TRUE(QFileInfo::exists(imports + QStringLiteral("/Photos/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(imports + QStringLiteral("/archives/test.zip")));
    EXPECT_TRUE(QFileInfo::exists(imports + QStringLiteral("/info")));
    closeTopLevels();
}

TEST_F(DocumentsFolder, AReadOnlyStoreIsToldOnceAtEveryStartAndNoRecoveryIsClaimed)
{
    MountedTmpfs disk(16 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (it takes root)";
    leaveAnInterruptedTest(disk);
    restart();
    ASSERT_TRUE(disk.setReadOnly(true));

    for (int start = 1; start <= 2; ++start) {
        AppDelegate program;
        ASSERT_TRUE(launch(program));
        QStringList store;
        for (const QMessageBox* alert : alertsAfterLaunch()) {
            if (alert->text().contains(QStringLiteral("Corvana.sqlite")) || alert->text().contains(QStringLiteral("saved")))
                store.append(alert->text());
        }
        ASSERT_EQ(store.size(), 1) << "start " << start << ": " << store.join(u'\n').toStdString();
        EXPECT_TRUE(store[0].contains(QStringLiteral("read-only"))) << store[0].toStdString();
        EXPECT_TRUE(store[0].contains(QStringLiteral("nothing can be saved"))) << store[0].toStdString();
        EXPECT_TRUE(stillInterrupted()) << "start " << start << ": nothing is recovered that cannot be saved";
        closeTopLevels();
        restart();
    }
}

TEST_F(DocumentsFolder, ARecoveryTheFullDiskKeptOutOfTheStoreIsNotClaimed)
{
    MountedTmpfs disk(16 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (it takes root)";
    leaveAnInterruptedTest(disk);
    // The store stays open with its journal beside it, as a program killed in a test leaves it,
    // and the disk fills up.
    ASSERT_TRUE(disk.fill());

    AppDelegate program;
    ASSERT_TRUE(launch(program));
    QStringList refused;
    for (const QMessageBox* alert : alertsAfterLaunch()) {
        if (alert->text().contains(QStringLiteral("could not be saved")))
            refused.append(alert->text());
    }
    EXPECT_EQ(refused.size(), 1) << refused.join(u'\n').toStdString();
    restart();
    disk.makeRoom();
    EXPECT_TRUE(stillInterrupted()) << "the store holds the test as it was";
    closeTopLevels();
}

} // namespace
} // namespace corvana::test
