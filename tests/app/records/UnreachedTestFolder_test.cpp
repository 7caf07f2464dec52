// A test killed mid-exercise whose folder cannot be reached afterwards: another account's folder
// or link stands at its name, or nothing does. Neither its completion nor a start's recovery
// reads anything there, moves a file or works out a result; each says why, and the test stays as
// it was. Once the folder is given back, a start completes it with every recorded second.
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STStressResult.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/records/RecordingFilesTestSupport.h"
#include "tests/app/records/TakenTestFolder.h"

namespace corvana::test {
namespace {

struct Unreached
{
    const char* name;
    TakenTestFolder::By by;
    const char* why;
};

void PrintTo(const Unreached& c, std::ostream* os)
{
    *os << c.name;
}

class UnreachedTestFolder : public RecordingFiles, public ::testing::WithParamInterface<Unreached>
{
protected:
    StressTest* storedTest() const { return Patient::myPatients().value().first()->myStressTests().first(); }
    static qsizetype storedResultRows()
    {
        return RecordStore::shared().fetch(STStressResult::kEntity).value_or(QList<StoredObject*>{}).size();
    }
};

TEST_P(UnreachedTestFolder, NothingIsWorkedOutUntilItIsGivenBack)
{
    const Unreached& c = GetParam();
    if (c.by != TakenTestFolder::By::Nothing && ::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another account takes root";
    constexpr int kRecorded = 30;
    runningStage(test_, 1.0f, QStringLiteral("Stress 1"), 60.0f);
    ASSERT_TRUE(test_->save());
    record(kRecorded);
    const QString folder = documentsPath(test_->folder());
    files.setCurrentStressTest(nullptr);
    const TakenTestFolder taken(folder, c.by);
    ASSERT_TRUE(taken.taken()) << folder.toStdString();

    // The completion, bound to the test again.
    files.setCurrentStressTest(test_);
    const QStringList notKept = files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
    const QString why = notKept.join(u'\n');
    EXPECT_EQ(notKept.size(), 1) << why.toStdString();
    EXPECT_TRUE(why.contains(QDir::toNativeSeparators(folder)) && why.contains(QLatin1String(c.why))) << why.toStdString();
    files.setCurrentStressTest(nullptr);

    // A start.
    restart();
    NSStressTestDataManager next;
    const InterruptedTestRecovery::Outcome waits = InterruptedTestRecovery::recoverAll(next);
    RecordProperty("told", waits.refused.join(u'\n').toStdString());
    EXPECT_TRUE(waits.recovered.isEmpty());
    // The start names the test that waits, also where nothing stands at its folder's name.
    EXPECT_EQ(waits.refused.size(), 1);
    for (const QString& told : waits.refused)
        EXPECT_TRUE(told.contains(QStringLiteral("Anna Keller")) && told.contains(QLatin1String(c.why))) << told.toStdString();
    restart();
    StressTest* test = storedTest();
    EXPECT_EQ(test->myLevels().first()->state(), StressTestLevel::kRunning) << "left as it was";
    EXPECT_TRUE(test->stopReason().isEmpty()) << test->stopReason().toStdString();
    EXPECT_EQ(test->maxHREvent(), nullptr);
    EXPECT_EQ(storedResultRows(), 0);

    ASSERT_TRUE(taken.giveBack());
    restart();
    const InterruptedTestRecovery::Outcome later = InterruptedTestRecovery::recoverAll(next);
    EXPECT_TRUE(later.refused.isEmpty()) << later.refused.join(u'\n').toStdString();
    ASSERT_EQ(later.recovered.size(), 1);
    test = storedTest();
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test));
    EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), float(kRecorded));
    EXPECT_NE(test->maxHREvent(), nullptr);
    EXPECT_EQ(test->stResults().size(), 6);
    EXPECT_EQ(storedResultRows(), 6);
}

INSTANTIATE_TEST_SUITE_P(
    RecordedSurvives, UnreachedTestFolder,
    ::testing::Values(Unreached{"OtherAccountsFolder", TakenTestFolder::By::OtherAccountsFolder, "not this user's own"},
                      Unreached{"OtherAccountsLink", TakenTestFolder::By::OtherAccountsLink, "not this user's own"},
                      Unreached{"Missing", TakenTestFolder::By::Nothing, "is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
