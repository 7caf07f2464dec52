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
#include "tests/app/shell/KilledTestFixture.h"
#include "tests/support/DebuggedChild.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>

#include <ostream>

namespace corvana::test {
namespace {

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
        if (const qint64 found = name.isEmpty() ? 0 : heartRatesIn(documents, name); found > 0)
            return found;
    }
    return 0;
}

bool anyLeft(const QString& documents, const QString& pattern)
{
    return QDirIterator(documents, {pattern}, QDir::Files, QDirIterator::Subdirectories).hasNext();
}

class KeepingKills : public InterruptedTest, public ::testing::WithParamInterface<KeepingKill>
{
protected:
    // demo-run on the Documents folder with `options`, under the debugger, killed as it enters
    // the case's break; why not, when it was not.
    bool runKilledAtTheBreak(const QStringList& options, QString& why)
    {
        const DebuggedRun run = runProgramStoppedAt(
            QString::fromUtf8(demoRunProgram()), QStringList{QStringLiteral("--documents"), docs.path()} + options,
            QLatin1String(GetParam().breakAt), {QStringLiteral("signal SIGKILL")},
            QProcessEnvironment::systemEnvironment(), kChildTimeoutMs);
        // A run that went on past the break would have printed its summary.
        const bool killed = run.stopped && !run.output.contains(QStringLiteral("demo-run seconds"));
        why = QStringLiteral("the child %1; its output:\n%2")
                  .arg(!run.ended ? QStringLiteral("did not end") : killed ? QStringLiteral("was killed")
                                                                           : QStringLiteral("was not killed"),
                       run.output);
        return run.ended && killed;
    }

    // demo-run recording the phase, killed once the phase has recorded its seconds.
    bool recordPhaseAndKill(QString& why)
    {
        return runAndKill({QLatin1String(GetParam().phaseOption), QStringLiteral("600")},
                          [this] { return phaseHeartRates(docs.path()); }, kPhaseSeconds, why);
    }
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
