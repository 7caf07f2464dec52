// The test's folder loses its search right as the test ends: the user's own chmod 600 on it (a
// careless chmod -R, a backup tool), or another account taking it (chown root, mode 0700, as an
// administrator's restore leaves it). The program runs as an ordinary user, as a clinician's
// does: demo-run records 40 s of exercise and 20 s of recovery as user nobody, and the folder is
// taken about 55 s in. Its completion can tell nothing of the recording: it leaves the test
// uncompleted, saves no results and says which test waits and why. Once the folder is the user's
// own again, the next start completes the test with its results and its stage times as recorded.
#include "app/records/MaxHREvent.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportBriefPage.h"
#include "app/shell/AppDelegate.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/shell/NobodyDemoRun.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvana::test {
namespace {

// demo-run's resting ECG comes first at the demo's real-time pace; a loaded machine may take long.
constexpr int kChildTimeoutMs = 8 * 60 * 1000;
constexpr int kStartTimeoutMs = 2 * 60 * 1000;
constexpr int kExerciseSeconds = 40;
constexpr int kRecoverySeconds = 20;
constexpr int kTakenAfterSeconds = 55;

struct Taking
{
    const char* name;
    bool byAnotherAccount; // chown root with mode 0700; else the user's own chmod 600
};

void PrintTo(const Taking& c, std::ostream* os)
{
    *os << c.name;
}

// The file of that name in whatever test folder demo-run made; empty before there is one.
QString recordingFile(const QString& documents, const QString& name)
{
    QDirIterator found(documents, {name}, QDir::Files, QDirIterator::Subdirectories);
    return found.hasNext() ? found.next() : QString();
}

qint64 heartRatesIn(const QString& file)
{
    return file.isEmpty() ? 0 : QFileInfo(file).size() / 2;
}

class SearchRightLost : public Records, public ::testing::WithParamInterface<Taking>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        if (::geteuid() != 0)
            GTEST_SKIP() << "running the program as another user takes root";
        demoRun.emplace(QString::fromUtf8(demoRunProgram()));
        ASSERT_TRUE(demoRun->problem().isEmpty()) << demoRun->problem().toStdString();
        ASSERT_TRUE(giveDocumentsTo(kNobody));
    }

    bool giveDocumentsTo(uid_t user) const { return corvana::test::giveDocumentsTo(docs.path(), user); }

    void startAsNobody(QProcess& child, const QStringList& arguments) const
    {
        startDemoRunAsNobody(child, demoRun->path(), arguments, docs.path());
    }

    // The folder's search right taken, as the case takes it.
    bool take(const QString& folder) const
    {
        if (GetParam().byAnotherAccount)
            return chownAll(folder, QStringLiteral("root:root")) && setMode(folder, 0700);
        return setMode(folder, 0600);
    }

    // A start of the program as user nobody, which ends once started; what it printed of its alerts.
    QString startAsNobody() const
    {
        QProcess start;
        startAsNobody(start, {QStringLiteral("--start-only")});
        if (!start.waitForStarted()
            || !waitUntil([&] { return start.state() == QProcess::NotRunning; }, kStartTimeoutMs)) {
            ADD_FAILURE() << "the start did not end within " << kStartTimeoutMs / 1000 << " s";
            return QString();
        }
        return QString::fromLocal8Bit(start.readAllStandardError());
    }

    // The store's one test, read by this process: the Documents folder is root's while it reads,
    // as root would set another account's store aside. Nothing, with the failure, when the store
    // holds other than one patient with one test.
    StressTest* readTheTest()
    {
        restart();
        if (!giveDocumentsTo(0)) {
            ADD_FAILURE() << "the Documents folder could not be made root's for reading";
            return nullptr;
        }
        const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
        if (patients.size() != 1 || patients.first()->myStressTests().size() != 1) {
            ADD_FAILURE() << patients.size() << " patients in the store";
            return nullptr;
        }
        return patients.first()->myStressTests().first();
    }

    TempDocuments docs;
    // demo-run, copied where nobody may start it wherever the build lies.
    std::optional<ProgramCopy> demoRun;
};

bool anyStageClosed(const StressTest& test)
{
    const QList<StressTestLevel*> stages = test.myLevels();
    return std::any_of(stages.begin(), stages.end(),
                       [](const StressTestLevel* stage) { return stage->state() == StressTestLevel::kClosed; });
}

bool allStagesClosed(const StressTest& test)
{
    const QList<StressTestLevel*> stages = test.myLevels();
    return !stages.isEmpty() && std::all_of(stages.begin(), stages.end(), [](const StressTestLevel* stage) {
        return stage->state() == StressTestLevel::kClosed;
    });
}

float recoverySeconds(const StressTest& test)
{
    float seconds = 0.0f;
    for (const StressTestLevel* stage : test.myLevels()) {
        if (stage->isRecoveryLevel())
            seconds += std::max(0.0f, stage->duration_real());
    }
    return seconds;
}

TEST_P(SearchRightLost, AtCompletionLeavesTheTestUntilTheFolderIsGivenBack)
{
    QProcess run;
    startAsNobody(run, {QStringLiteral("--stress-seconds"), QString::number(kExerciseSeconds),
                        QStringLiteral("--recovery-seconds"), QString::number(kRecoverySeconds)});
    ASSERT_TRUE(run.waitForStarted()) << "demo-run did not start";
    ASSERT_TRUE(waitUntil([&] {
        return heartRatesIn(recordingFile(docs.path(), QStringLiteral("hr.dat"))) >= kTakenAfterSeconds
            || run.state() == QProcess::NotRunning;
    }, kChildTimeoutMs)) << "the test did not reach " << kTakenAfterSeconds << " s";
    ASSERT_EQ(run.state(), QProcess::Running)
        << QString::fromLocal8Bit(run.readAllStandardError()).right(3000).toStdString();
    const QString folder = QFileInfo(recordingFile(docs.path(), QStringLiteral("hr.dat"))).path();
    ASSERT_TRUE(take(folder));
    ASSERT_TRUE(waitUntil([&] { return run.state() == QProcess::NotRunning; }, kChildTimeoutMs))
        << "demo-run did not end its test";
    const QString told = QString::fromLocal8Bit(run.readAllStandardError());
    SCOPED_TRACE(told.right(4000).toStdString());
    const QRegularExpressionMatch moved =
        QRegularExpression(QStringLiteral("recovery from (\\d+) s of exercise")).match(told);
    ASSERT_TRUE(moved.hasMatch()) << "demo-run did not move to recovery";
    const int exercised = moved.captured(1).toInt();

    // The user is told which test waits, and why; what the disk holds is all there.
    const QString notCompleted = told.mid(told.indexOf(QStringLiteral("could not be completed")) - 100, 1200);
    RecordProperty("told", notCompleted.toStdString());
    EXPECT_TRUE(told.contains(QStringLiteral("The test of Anna Demo")));
    EXPECT_TRUE(notCompleted.contains(folder)) << notCompleted.toStdString();
    EXPECT_TRUE(notCompleted.contains(QStringLiteral("the test's folder can no longer be searched: Permission denied")))
        << notCompleted.toStdString();
    EXPECT_TRUE(notCompleted.contains(QStringLiteral("Nothing recorded is lost"))) << notCompleted.toStdString();
    {
        SCOPED_TRACE("with the folder taken");
        StressTest* test = readTheTest();
        ASSERT_NE(test, nullptr);
        EXPECT_FALSE(anyStageClosed(*test)) << "stages closed as for a completed test";
        EXPECT_TRUE(test->stResults().isEmpty()) << "results worked out from no recording";
        EXPECT_EQ(test->maxHREvent(), nullptr);
        EXPECT_EQ(test->wait(), TestWait::kFolder) << "it waits for its folder";
    }

    // A start while the folder is still taken tells which test waits, and why.
    restart();
    ASSERT_TRUE(giveDocumentsTo(kNobody) && take(folder));
    const QString waiting = startAsNobody();
    const QString waits =
        waiting.mid(waiting.indexOf(QStringLiteral("alert ") + AppDelegate::kNotRecoveredTitle), 1500);
    RecordProperty("waits", waits.toStdString());
    EXPECT_TRUE(waits.contains(QStringLiteral("Anna Demo")) && waits.contains(folder)
                && waits.contains(QStringLiteral("Permission denied")))
        << waiting.right(3000).toStdString();
    EXPECT_FALSE(waiting.contains(AppDelegate::kRecoveredTitle)) << waiting.right(3000).toStdString();

    // The folder given back, and the user's next start.
    ASSERT_TRUE(setMode(folder, 0700) && giveDocumentsTo(kNobody));
    const QString started = startAsNobody();
    EXPECT_TRUE(started.contains(QStringLiteral("alert ") + AppDelegate::kRecoveredTitle)
                && started.contains(QStringLiteral("Anna Demo")))
        << started.right(3000).toStdString();
    EXPECT_FALSE(started.contains(AppDelegate::kNotRecoveredTitle)) << started.right(3000).toStdString();
    const qint64 recorded = heartRatesIn(recordingFile(docs.path(), QStringLiteral("running_hr.dat")));
    StressTest* test = readTheTest();
    ASSERT_NE(test, nullptr);
    const QString times = QStringLiteral("exercise %1 s (recorded %2), recovery %3 s (recorded %4)")
                              .arg(UIReportBriefPage::exerciseSeconds(*test))
                              .arg(exercised)
                              .arg(recoverySeconds(*test))
                              .arg(recorded - exercised);
    RecordProperty("times", times.toStdString());
    SCOPED_TRACE(times.toStdString());
    EXPECT_TRUE(allStagesClosed(*test));
    EXPECT_FALSE(test->stResults().isEmpty());
    const MaxHREvent* peak = test->maxHREvent();
    EXPECT_TRUE(peak && peak->hr() > 0.0f) << "no maximum heart rate";
    EXPECT_NEAR(UIReportBriefPage::exerciseSeconds(*test), exercised, 1.0);
    EXPECT_NEAR(recoverySeconds(*test), float(recorded - exercised), 1.0);
}

INSTANTIATE_TEST_SUITE_P(UnreadTests, SearchRightLost,
                         ::testing::Values(Taking{"TheUsersOwnChmod600", false}, Taking{"AnotherAccountsChown", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
