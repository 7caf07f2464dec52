/*
 * Checks the table of a patient's past stress tests: its order and texts, its empty states and the
 * removal of a test. Each case takes its patient from PatientScreens, hands it to the view and
 * reads the rows back. Removal runs through message boxes, which boxTexts() reads and answer()
 * presses. Where the stored result counts, restart() comes first and the patients are fetched
 * anew.
 */
#include "app/patients/UIPatientHistoryTableViewCell.h"
#include "app/patients/UIPatientHistoryView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "tests/app/patients/PatientsTestSupport.h"

#include <QDir>
#include <QLabel>

namespace corvana {
namespace test {
namespace {

class PatientHistory : public PatientScreens
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp() leaves only that function; the macro makes this one
        // return too, before a page is built on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(PatientScreens::SetUp());
        page = std::make_unique<UIPatientHistoryView>(QRectF(0, 0, 1600, 1700), 0.5f);
    }
    void TearDown() override
    {
        // The page holds a patient it was given, so it goes before the base fixture is taken down.
        page.reset();
        PatientScreens::TearDown();
    }

    std::unique_ptr<UIPatientHistoryView> page;
};

TEST_F(PatientHistory, ListsNewestFirstWithDurationAsMinutesAndSeconds)
{
    Patient* patient = readyPatient();
    // The larger number gives the older test: the one made with 90 is expected below the one made
    // with 10.
    StressTest* older = savedTest(patient, 90);
    StressTest* newer = savedTest(patient, 10);
    StaticLevel* resting = Patient::createStaticLevel();
    // 3903 seconds, which must read 65:03 and not 1:05:03.
    resting->duration = 65 * 60 + 3;
    resting->rate = 500.0f; // recorded, as a kept resting ECG is
    newer->staticECG = resting;
    ASSERT_TRUE(newer->save());

    page->setPatient(patient);
    EXPECT_EQ(page->myStressTests(), (QList<StressTest*>{newer, older}));
    const QList<UIPatientHistoryTableViewCell*> rows = page->cells();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->durationLabel()->text(), QStringLiteral("65:03")); // minutes are not carried into hours
    EXPECT_EQ(rows[0]->schemeNameLabel()->text(), QStringLiteral("Bruce"));
    EXPECT_EQ(rows[0]->datetimeLabel()->text(), newer->dateString());
    EXPECT_GT(rows[0]->durationLabel()->x(), rows[0]->datetimeLabel()->geometry().right());
}

TEST_F(PatientHistory, NoPatientOrNoTestsGivesAnEmptyTable)
{
    page->setPatient(nullptr);
    EXPECT_TRUE(page->cells().isEmpty());
    Patient* patient = readyPatient();
    page->setPatient(patient);
    EXPECT_TRUE(page->cells().isEmpty());
    EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("History"));
}

TEST_F(PatientHistory, RemovalAsksFirstAndKeepsTheRecordings)
{
    Patient* patient = readyPatient();
    StressTest* test = savedTest(patient);
    // Kept as a path from the start, so the check after the removal and the restart needs nothing
    // from the test object.
    const QString folder = docs.filePath(test->folder());
    ASSERT_TRUE(QDir(folder).exists());
    page->setPatient(patient);

    page->cells().first()->removeButton()->click();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Confirm Remove? / Do you want to remove this result?")});
    answer(QStringLiteral("Cancel"));
    EXPECT_EQ(page->cells().size(), 1);
    EXPECT_EQ(patient->myStressTests().size(), 1);

    // The row is looked up again, so it does not matter whether the table rebuilt its rows after
    // Cancel.
    page->cells().first()->removeButton()->click();
    answer(QStringLiteral("Remove"));
    EXPECT_TRUE(page->cells().isEmpty());
    restart();
    EXPECT_TRUE(Patient::myPatients()->first()->myStressTests().isEmpty());
    EXPECT_TRUE(QDir(folder).exists());
}

// The main screen's own test stays: it is being recorded or reviewed from that record.
TEST_F(PatientHistory, TheMainScreensTestCannotBeRemoved)
{
    Patient* patient = readyPatient();
    StressTest* test = savedTest(patient);
    mainScreen.state = PatientsMainScreen::kReview;
    mainScreen.test = test;
    page->setPatient(patient);

    // The refusal comes after the user has confirmed; by then the answered question is no longer
    // among the box texts.
    page->cells().first()->removeButton()->click();
    answer(QStringLiteral("Remove"));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("Warning / This test is open on the main screen and cannot be removed.")});
    EXPECT_EQ(page->cells().size(), 1);
    restart();
    EXPECT_EQ(Patient::myPatients()->first()->myStressTests().size(), 1);
}

} // namespace
} // namespace test
} // namespace corvana
