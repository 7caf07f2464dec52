// A test killed mid-exercise (as by a crash or a power cut) is completed at the next start from
// what it recorded: the demo-run tool records a test in a child process, which is killed with
// SIGKILL once the exercise has run a while; the program's own launch on the same Documents
// folder then recovers it, tells the user once, and its review and report use every second.
#include "app/control/MainScreenState.h"
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestEndNote.h"
#include "app/report/UIReportViewController.h"
#include "app/shell/AppDelegate.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/LogWatch.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>

#include <csignal>

namespace corvana::test {
namespace {

const QString kProtocol = QStringLiteral("Recovery check");
constexpr int kStageSeconds = 15;
// Past the first stage, so the test is killed in its second (before it ends at 30 s).
constexpr int kKillAfterSeconds = 20;
// The resting ECG at the demo's real-time pace comes first; a loaded machine may take long.
constexpr int kChildTimeoutMs = 8 * 60 * 1000;

std::shared_ptr<ZKStressProtocolElement> treadmillStage(int number)
{
    auto row = std::make_shared<ZKStressProtocolElement>();
    row->stage = number;
    row->second = kStageSeconds;
    row->kmh_or_w = 2.7f + float(number);
    row->grade = 10.0f;
    row->deviceType = DeviceType::Treadmill;
    return row;
}

// The heart rates the exercise wrote so far, in whatever test folder the child made.
qint64 workingHeartRates(const QString& documents)
{
    QDirIterator found(documents, {QStringLiteral("hr.dat")}, QDir::Files, QDirIterator::Subdirectories);
    return found.hasNext() ? QFileInfo(found.next()).size() / 2 : 0;
}

QMessageBox* alertTitled(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == title)
            return box;
    }
    return nullptr;
}

class InterruptedTest : public ShellTest
{
protected:
    InterruptedTest()
    {
        ProtocolDBManager& protocols = ProtocolDBManager::share();
        protocols.setCurrentDeviceType(DeviceType::Treadmill);
        EXPECT_EQ(protocols.saveProtocol(kProtocol, {treadmillStage(1), treadmillStage(2), treadmillStage(3)},
                                         ProtocolKind::Stress),
                  ProtocolDBResult::Success);
    }

    // Runs a demo test in a child process and kills it once the exercise has recorded enough.
    bool recordAndKill(QString& why)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromUtf8(corvana::test::demoRunProgram()),
                    {QStringLiteral("--protocol"), kProtocol, QStringLiteral("--stress-seconds"), QStringLiteral("600"),
                     QStringLiteral("--documents"), docs.path()});
        if (!child.waitForStarted()) {
            why = QStringLiteral("demo-run did not start");
            return false;
        }
        const bool exercised = waitUntil([&] {
            return workingHeartRates(docs.path()) >= kKillAfterSeconds || child.state() == QProcess::NotRunning;
        }, kChildTimeoutMs);
        const bool running = child.state() == QProcess::Running;
        if (running) {
            ::kill(pid_t(child.processId()), SIGKILL);
            child.waitForFinished();
        }
        why = QStringLiteral("the child %1 after %2 s of exercise")
                  .arg(running ? QStringLiteral("was killed") : QStringLiteral("ended on its own"))
                  .arg(workingHeartRates(docs.path()));
        return exercised && running;
    }
};

TEST_F(InterruptedTest, TheNextStartCompletesItAndReviewAndReportUseEverySecond)
{
    QString why;
    ASSERT_TRUE(recordAndKill(why)) << why.toStdString();
    const qint64 recorded = workingHeartRates(docs.path());

    // The next start of the program, on the same Documents folder.
    restart();
    const LogWatch logged(QStringLiteral("was interrupted after %1 s of exercise").arg(recorded));
    AppDelegate program;
    QTemporaryDir noPrograms;
    program.launch(noPrograms.path(), kScreenWidth, &settings(), silentPrintPort());
    EXPECT_TRUE(logged.seen());

    ASSERT_TRUE(waitUntil([] { return alertTitled(AppDelegate::kRecoveredTitle) != nullptr; }, 30000))
        << "the user is told which tests were recovered";
    EXPECT_TRUE(alertTitled(AppDelegate::kRecoveredTitle)->text().contains(QStringLiteral("Anna Demo")));

    const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
    ASSERT_EQ(patients.size(), 1);
    ASSERT_EQ(patients.first()->myStressTests().size(), 1);
    StressTest* test = patients.first()->myStressTests().first();
    EXPECT_TRUE(test->stopReason().contains(TestEndNote::kInterrupted));
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test));
    // Every recorded second is on the stages: the first finished, the second cut short.
    ASSERT_GE(recorded, kKillAfterSeconds);
    EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), float(recorded));
    const QList<StressTestLevel*> stages = test->myLevels();
    ASSERT_GE(stages.size(), 3);
    EXPECT_FLOAT_EQ(stages[0]->duration_real(), float(kStageSeconds));
    EXPECT_FLOAT_EQ(stages[1]->duration_real(), float(recorded - kStageSeconds));
    EXPECT_FLOAT_EQ(stages[1]->duration_space(), float(2 * kStageSeconds - recorded));
    EXPECT_FLOAT_EQ(stages[2]->duration_space(), stages[2]->duration());
    for (StressTestLevel* stage : stages)
        EXPECT_EQ(stage->state(), 3);

    closeTopLevels();
    program.viewController()->openStressTestWithURI(test->URI());
    ASSERT_TRUE(waitUntil([&] {
        return program.viewController()->state().currentState() == MainScreenState::kReview;
    }, 30000));
    NSStressTestDataManager& files = NSStressTestDataManager::shared();
    for (const char* file : {"hr.dat", "ecg.dat", "STIndex.dat"}) {
        EXPECT_FALSE(QFile::exists(files.targetFileForType(NSStressTestDataManager::kWorking, file))) << file;
        EXPECT_TRUE(QFile::exists(files.targetFileForType(NSStressTestDataManager::kRunning, file))) << file;
    }
    // The review reaches the last recorded seconds of ECG and ST; the first heart rate is written
    // at Run, so the ECG runs a second short of the heart rates.
    EXPECT_GE(files.existStressDuration(), float(recorded - 2));
    EXPECT_TRUE(files.loadECGsWithType(NSStressTestDataManager::kRunning, float(recorded - 3), float(recorded - 2)));
    EXPECT_TRUE(files.loadSTAt(float(recorded - 2), NSStressTestDataManager::kRunning));

    UIReportViewController* report = UIReportViewController::present(test, program.viewController());
    QString error;
    const QString pdf = report->buildPDF(&error);
    report->cancelButtonAction();
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    // The report gives the end reason.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Interrupted")));

    // Once recovered, a later start has nothing left to recover.
    EXPECT_TRUE(InterruptedTestRecovery::recoverAll(files).isEmpty());
}

} // namespace
} // namespace corvana::test
