// The Documents folder loses its write access 14 s into a test (chmod -R a-w): the recording goes
// on in the open files, but the completion can move none of them. demo-run records the test as
// the user "nobody", for whom the folder's modes count; root writes whatever they say. The
// completion saves no results and says why; the next start, with write access back, completes the
// test whole from its recording and gives back the room kept for saving.
#include "app/records/MaxHREvent.h"
#include "app/records/STStressResult.h"
#include "app/records/StoreReserve.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestEndNote.h"
#include "app/shell/AppDelegate.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/OtherUserChild.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>

namespace corvana::test {
namespace {

// The change has 16 s before the move to recovery and 26 s before the completion.
constexpr int kChangedAt = 14;
constexpr int kStressSeconds = 30;
constexpr int kRecoverySeconds = 10;
// The resting ECG at the demo's real-time pace comes first; a loaded machine may take long.
constexpr int kChildTimeoutMs = 8 * 60 * 1000;
constexpr int kCommandWaitMs = 60000;

QStringList foundUnder(const QString& folder, const QString& name)
{
    QStringList found;
    QDirIterator it(folder, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

// The heart rates the exercise wrote so far, in the working file of whatever test folder the child made.
qint64 workingHeartRates(const QString& documents)
{
    const QStringList found = foundUnder(documents, QStringLiteral("hr.dat"));
    return found.isEmpty() ? 0 : QFileInfo(found.first()).size() / 2;
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(kCommandWaitMs) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

class FolderNeverFollowedCompletion : public ShellTest
{
protected:
    ~FolderNeverFollowedCompletion() override { run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), docs.path()}); }
};

TEST_F(FolderNeverFollowedCompletion, AFolderMadeReadOnlyLeavesTheTestToTheNextStartWithWriteAccess)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "acting as another user takes root and setpriv";
    // A copy nobody may start wherever the build lies.
    const ProgramCopy demoRun(QString::fromUtf8(demoRunProgram()));
    ASSERT_TRUE(demoRun.problem().isEmpty()) << demoRun.problem().toStdString();
    QTemporaryDir home;
    const QString nobody = QStringLiteral("%1:%1").arg(kNobody);
    ASSERT_TRUE(run(QStringLiteral("chown"), {QStringLiteral("-R"), nobody, docs.path(), home.path()}));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                 QStringLiteral("--clear-groups"), QStringLiteral("--pdeathsig=KILL"), demoRun.path(), QStringLiteral("--stress-seconds"),
                 QString::number(kStressSeconds), QStringLiteral("--recovery-seconds"), QString::number(kRecoverySeconds),
                 QStringLiteral("--documents"), docs.path()});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(waitUntil([&] {
        return workingHeartRates(docs.path()) >= kChangedAt || child.state() == QProcess::NotRunning;
    }, kChildTimeoutMs)) << "the child's exercise reaches " << kChangedAt << " s";
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().right(4000).toStdString();
    ASSERT_TRUE(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), docs.path()}));
    ASSERT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning; }, kChildTimeoutMs))
        << "the child did not end its test";
    const QString childErrors = QString::fromUtf8(child.readAllStandardError());
    SCOPED_TRACE(childErrors.right(4000).toStdString());
    const qint64 recorded = workingHeartRates(docs.path());
    ASSERT_GE(recorded, kStressSeconds + kRecoverySeconds) << "the heart rates went on in the open files";
    EXPECT_TRUE(childErrors.contains(QStringLiteral("could not be completed"))) << "the user is told";
    EXPECT_TRUE(childErrors.contains(QStringLiteral("its folder refuses the moving of its recording files (Permission "
                                                    "denied)"))) << "and why";

    // Write access back, and the next start in this process: the folder becomes this user's, as
    // the program trusts only its own user's files there.
    ASSERT_TRUE(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), docs.path()}));
    ASSERT_TRUE(run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(::geteuid()).arg(::getegid()),
                                              docs.path()}));
    restart();
    QTemporaryDir noPrograms;
    AppDelegate program;
    program.launch(noPrograms.path(), kScreenWidth, &settings(), silentPrintPort());
    const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
    ASSERT_EQ(patients.size(), 1);
    ASSERT_EQ(patients.first()->myStressTests().size(), 1);
    StressTest* test = patients.first()->myStressTests().first();
    EXPECT_TRUE(waitUntil([] {
        const QList<QMessageBox*> open = openAlerts();
        return std::any_of(open.begin(), open.end(), [](const QMessageBox* box) {
            return box->windowTitle() == AppDelegate::kRecoveredTitle;
        });
    }, 30000)) << "the user is told the test was completed";
    EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), float(recorded)) << "every recorded second is the test's";
    EXPECT_TRUE(test->stopReason().contains(TestEndNote::kEndNotKept)) << test->stopReason().toStdString();
    EXPECT_FALSE(test->stopReason().contains(TestEndNote::kInterrupted)) << test->stopReason().toStdString();
    for (const StressTestLevel* stage : test->myLevels())
        EXPECT_EQ(stage->state(), StressTestLevel::kClosed);
    const MaxHREvent* peak = test->maxHREvent();
    EXPECT_TRUE(peak && peak->hr() > 0.0f) << "no maximum heart rate";
    const QList<STStressResult*> results = test->stResults();
    EXPECT_FALSE(results.isEmpty());
    EXPECT_TRUE(std::any_of(results.begin(), results.end(), [](const STStressResult* r) { return r->st() != 0.0f; }))
        << "every ST result is 0";
    const QStringList left = foundUnder(docs.path(), StoreReserve::kFileName);
    EXPECT_TRUE(left.isEmpty()) << "room kept for good in " << left.join(u' ').toStdString();
    closeTopLevels();
    RecordStore::close();
}

} // namespace
} // namespace corvana::test
