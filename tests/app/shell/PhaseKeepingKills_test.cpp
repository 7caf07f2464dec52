// A deep-breathing or warm-up phase whose end is killed (SIGKILL from the debugger) at a step of
// keeping its recording, or whose keeping by the next start is killed in turn: the start after
// keeps what the phase recorded, with its true length, its analysis and a note that the test was
// interrupted. demo-run records the test in a child process under the debugger; the program's own
// launch on the same Documents folder is the start after.
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticLevel.h"
#include "app/records/TestEndNote.h"
#include "app/shell/AppDelegate.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QProcess>

#include <csignal>
#include <ostream>

namespace corvana::test {
namespace {

// The resting ECG at the demo's real-time pace comes first; a loaded machine may take long.
constexpr int kChildTimeoutMs = 8 * 60 * 1000;
// Far shorter than any phase's planned length: a length kept from the plan shows.
constexpr int kPhaseSeconds = 8;

// Where the keeping is killed: as the debugger sees the program enter `breakAt`.
struct KeepingKill
{
    const char* name;
    const char* phaseOption; // demo-run's option that records the phase
    int type;                // the phase, as the recording names it
    const char* breakAt;
    bool byTheNextStart = false; // the phase was cut short by a plain kill; the start keeping it is killed
};

void PrintTo(const KeepingKill& c, std::ostream* os)
{
    *os << c.name;
}

// The phase's heart rates in whatever test folder the child made, wherever the keeping left them
// (its own file being `keptAs`); 0 when there are none.
qint64 phaseHeartRates(const QString& documents, const QString& keptAs = QString())
{
    for (const QString& name : {QStringLiteral("hr.dat"), QStringLiteral("swap_hr.dat"), keptAs}) {
        if (name.isEmpty())
            continue;
        QDirIterator found(documents, {name}, QDir::Files, QDirIterator::Subdirectories);
        if (found.hasNext())
            return QFileInfo(found.next()).size() / 2;
    }
    return 0;
}

bool anyLeft(const QString& documents, const QString& pattern)
{
    return QDirIterator(documents, {pattern}, QDir::Files, QDirIterator::Subdirectories).hasNext();
}

class KeepingKills : public ShellTest, public ::testing::WithParamInterface<KeepingKill>
{
protected:
    // demo-run on the Documents folder with `options`, under the debugger, killed as it enters
    // the case's break; why not, when it was not.
    bool runKilledAtTheBreak(const QStringList& options, QString& why)
    {
        QProcess child;
        child.start(QStringLiteral("gdb"),
                    QStringList{QStringLiteral("-q"), QStringLiteral("-batch"), QStringLiteral("-nx"),
                                QStringLiteral("-ex"), QStringLiteral("set breakpoint pending on"),
                                QStringLiteral("-ex"), QStringLiteral("break ") + QLatin1String(GetParam().breakAt),
                                QStringLiteral("-ex"), QStringLiteral("run"), QStringLiteral("-ex"),
                                QStringLiteral("signal SIGKILL"), QStringLiteral("--args"),
                                QString::fromUtf8(demoRunProgram()), QStringLiteral("--documents"), docs.path()}
                        + options);
        const bool ended = child.waitForFinished(kChildTimeoutMs);
        if (!ended)
            child.kill();
        child.waitForFinished();
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        // A run that went on past the break would have printed its summary.
        const bool killed = out.contains(QStringLiteral("hit Breakpoint")) && !out.contains(QStringLiteral("demo-run seconds"));
        why = QStringLiteral("the child %1; its output:\n%2\n%3")
                  .arg(!ended ? QStringLiteral("did not end") : killed ? QStringLiteral("was killed")
                                                                       : QStringLiteral("was not killed"),
                       out.right(2000), QString::fromUtf8(child.readAllStandardError()).right(4000));
        return ended && killed;
    }

    // demo-run recording the phase, killed once the phase has recorded its seconds.
    bool recordPhaseAndKill(QString& why)
    {
        QProcess child;
        child.start(QString::fromUtf8(demoRunProgram()),
                    {QStringLiteral("--documents"), docs.path(), QLatin1String(GetParam().phaseOption),
                     QStringLiteral("600")});
        const bool recorded = waitUntil([&] {
            return phaseHeartRates(docs.path()) >= kPhaseSeconds || child.state() == QProcess::NotRunning;
        }, kChildTimeoutMs);
        const bool running = child.state() == QProcess::Running;
        if (running)
            ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        why = QStringLiteral("the child %1 after %2 s of the phase")
                  .arg(running ? QStringLiteral("was killed") : QStringLiteral("ended on its own"))
                  .arg(phaseHeartRates(docs.path()));
        return recorded && running;
    }

    // The program's next start on the same Documents folder; the one test it has on record.
    StressTest* startAgainAndReadTheTest(AppDelegate& program)
    {
        restart();
        program.launch(noPrograms_.path(), kScreenWidth, &settings(), silentPrintPort());
        const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
        if (patients.size() != 1 || patients.first()->myStressTests().size() != 1) {
            ADD_FAILURE() << patients.size() << " patients";
            return nullptr;
        }
        return patients.first()->myStressTests().first();
    }

private:
    QTemporaryDir noPrograms_;
};

TEST_P(KeepingKills, TheNextStartKeepsThePhaseWithItsLengthAndANote)
{
    const KeepingKill& c = GetParam();
    QString why;
    if (c.byTheNextStart) {
        ASSERT_TRUE(recordPhaseAndKill(why)) << why.toStdString();
        ASSERT_TRUE(runKilledAtTheBreak({QStringLiteral("--start-only")}, why)) << why.toStdString();
    } else {
        // Ended by Run once it has recorded its seconds.
        ASSERT_TRUE(runKilledAtTheBreak({QLatin1String(c.phaseOption), QString::number(kPhaseSeconds),
                                         QStringLiteral("--stress-seconds"), QStringLiteral("600")},
                                        why))
            << why.toStdString();
    }
    SCOPED_TRACE(why.toStdString());
    const qint64 recorded = phaseHeartRates(
        docs.path(), c.type == NSStressTestDataManager::kWarmUp ? QStringLiteral("warnup_hr.dat")
                                                                : QStringLiteral("deepbreathing_hr.dat"));
    ASSERT_GE(recorded, kPhaseSeconds) << "the phase's heart rates are somewhere in the folder";

    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    const StaticLevel* level = c.type == NSStressTestDataManager::kWarmUp ? test->warmup() : test->deepbreathing();
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level->duration(), float(recorded), 1.0f) << "the length recorded, not the one planned";
    EXPECT_NE(level->result(), nullptr) << "the phase is analysed";
    EXPECT_TRUE(test->stopReason().contains(TestEndNote::kInterrupted)) << test->stopReason().toStdString();
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test)) << "kept once";

    NSStressTestDataManager& files = NSStressTestDataManager::shared();
    files.setRate(test->staticECG()->rate());
    files.setCurrentStressTest(test);
    // Its ECG ends at most the ECG still on its way at the kill before its heart rates.
    EXPECT_NEAR(files.durationWithType(c.type), level->duration(), 2.0f);
    for (const QString& left : {QStringLiteral("hr.dat"), QStringLiteral("swap_*")})
        EXPECT_FALSE(anyLeft(docs.path(), left)) << left.toStdString() << " left behind";
}

INSTANTIATE_TEST_SUITE_P(
    WaitingTests, KeepingKills,
    ::testing::Values(
        // Every working file moved to its swap name, none kept yet.
        KeepingKill{"WarmUpMovedNotKept", "--warm-up-seconds", NSStressTestDataManager::kWarmUp,
                    "corvana::NSStressTestDataManager::keepRecords"},
        // Every file kept, the phase's length and analysis not yet on record.
        KeepingKill{"WarmUpKeptNotOnRecord", "--warm-up-seconds", NSStressTestDataManager::kWarmUp,
                    "corvana::NSStressTestDataManager::loadECGsWithType"},
        KeepingKill{"DeepBreathingMovedNotKept", "--deep-breathing-seconds", NSStressTestDataManager::kDeepBreathing,
                    "corvana::NSStressTestDataManager::keepRecords"},
        KeepingKill{"DeepBreathingKeptNotOnRecord", "--deep-breathing-seconds",
                    NSStressTestDataManager::kDeepBreathing, "corvana::NSStressTestDataManager::loadECGsWithType"},
        // A warm-up cut short by a plain kill, whose keeping by the next start is killed alike.
        KeepingKill{"WarmUpMovedNotKeptByTheNextStart", "--warm-up-seconds", NSStressTestDataManager::kWarmUp,
                    "corvana::NSStressTestDataManager::keepRecords", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
