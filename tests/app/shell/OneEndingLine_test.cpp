// A test completed from its recording carries one line saying how it ended, however often its
// completion was begun: an opening's completion killed (SIGKILL from the debugger) after it saved
// its line, and done again by the next start, leaves the start's line alone. This test program
// opens the waiting test in a child of its own under the debugger; the program's own launch on the
// same Documents folder is the start after.
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/TestEndNote.h"
#include "tests/app/shell/KilledTestFixture.h"
#include "tests/support/DebuggedChild.h"

namespace corvana::test {
namespace {

// Set for the child only: the Documents folder whose waiting test it opens.
constexpr const char* kChildDocuments = "CORVANA_TEST_OPENING_DOCUMENTS";

// The lines of the test's stop reason that say how it ended and where it was completed.
QStringList endingLines(const StressTest& test)
{
    return test.stopReason().split(u'\n').filter(QStringLiteral("; completed from its recording"));
}

class OpeningKilled : public KilledTest
{
protected:
    // The child's part: the opening's completion of the one test, which the debugger kills.
    static void openAsChild()
    {
        qputenv("CORVANA_DOCUMENTS", qgetenv(kChildDocuments));
        RecordStore::close();
        const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
        ASSERT_EQ(patients.size(), 1);
        StressTest* test = patients.first()->myStressTests().value(0);
        ASSERT_NE(test, nullptr);
        InterruptedTestRecovery::Outcome outcome;
        InterruptedTestRecovery::recoverInto(outcome, *test, NSStressTestDataManager::shared(), CompletedAt::kOpening);
        ADD_FAILURE() << "the opening's completion ran to its end";
    }

    // Opens the test in a child, killed as its completion begins to work out the results, its
    // line already saved with the top-ST events; why not, when it was not.
    bool openAndKill(QString& why)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildDocuments), docs.path());
        const DebuggedRun run = runStoppedAt(QStringLiteral("corvana::CompletedTestResults::compute"),
                                             {QStringLiteral("signal SIGKILL")}, environment, kChildTimeoutMs);
        // A loaded machine may have the debugger tell the kill in other words; a child that went on
        // would have said it ran to its end.
        const bool killed = run.stopped && !run.output.contains(QStringLiteral("ran to its end"));
        why = QStringLiteral("the child %1; its output:\n%2")
                  .arg(!run.ended ? QStringLiteral("did not end") : killed ? QStringLiteral("was killed")
                                                                           : QStringLiteral("was not killed"),
                       run.output);
        return run.ended && killed;
    }
};

TEST_F(OpeningKilled, TheStartAfterLeavesOneEndingLine)
{
    if (qEnvironmentVariableIsSet(kChildDocuments))
        return openAsChild();
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    RecordStore::close();
    QString why;
    ASSERT_TRUE(openAndKill(why)) << why.toStdString();
    SCOPED_TRACE(why.toStdString());

    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test)) << "completed by the start";
    EXPECT_EQ(endingLines(*test).join(u'\n').toStdString(),
              TestEndNote::completedLine(TestEndNote::kInterrupted, CompletedAt::kStart).toStdString());
    EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), float(recorded)) << "every recorded second is the test's";
    closeTopLevels();
}

} // namespace
} // namespace corvana::test
