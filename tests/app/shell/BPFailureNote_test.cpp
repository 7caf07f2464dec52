// A failed blood-pressure measurement on the launched program's live screen: a line in the left
// panel tells it, whole on the screen sizes the program is used on, and no box stops the test; a
// stored reading or another test takes the line away.
#include "app/control/BloodPressureRequest.h"
#include "app/monitor/UILeftView.h"
#include "app/shell/LiveScreen.h"
#include "tests/app/shell/DemoMeasurements.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/OpenAlerts.h"

#include <QLabel>

namespace corvana {
namespace test {

namespace {

constexpr int kWaitMs = 60000;

class BPFailureNote : public LaunchedProgram, public ::testing::WithParamInterface<int>
{
protected:
    BPFailureNote()
    {
        screenWidth = GetParam();
        launch();
        measurements = std::make_unique<DemoMeasurements>(*main);
    }

    QList<QLabel*> shown(const QString& text) const { return labelsShowing(*main, text); }

    ::testing::AssertionResult measureUntil(bool failure) { return measurements->until(failure, kWaitMs); }

    std::unique_ptr<DemoMeasurements> measurements;
};

} // namespace

TEST_P(BPFailureNote, AFailedReadingIsToldOnTheLiveScreenUntilAReadingIsStored)
{
    ASSERT_TRUE(delegate.startDemo());
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    // Readings are kept, and shown, while a phase records.
    ASSERT_TRUE(driver->startResting());
    const QString failed = BloodPressureRequest::kFailedText;

    ASSERT_TRUE(measureUntil(true));
    // The launch's own warning (no print service beside the program) may be open; this is no box.
    EXPECT_FALSE(openAlertTexts().contains(failed)) << "a line, never a box that stops the test";
    const QList<QLabel*> notes = shown(failed);
    ASSERT_EQ(notes.size(), 1) << "the live screen tells the failed reading";
    QLabel* note = notes.first();

    // Whole, in the left panel beside the pressure it concerns.
    UILeftView& left = main->live().left();
    EXPECT_TRUE(left.isAncestorOf(note));
    EXPECT_TRUE(left.rect().contains(note->geometry()));
    EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()), note->contentsRect().width()) << "not clipped";
    EXPECT_LE(note->fontMetrics().boundingRect(note->text()).height(), note->height()) << "the line's height fits";
    saveScreenshot(main, QStringLiteral("bp_failure_note_%1").arg(GetParam()));

    ASSERT_TRUE(measureUntil(false));
    EXPECT_TRUE(shown(failed).isEmpty()) << "a stored reading takes the line away";

    ASSERT_TRUE(measureUntil(true));
    ASSERT_EQ(shown(failed).size(), 1);
    click(main->live().left().endButton());
    ASSERT_EQ(driver->state(), MainScreenState::kHome) << "End leaves the resting ECG";
    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    EXPECT_TRUE(shown(failed).isEmpty()) << "another test takes the line away";
}

INSTANTIATE_TEST_SUITE_P(Screens, BPFailureNote, ::testing::Values(1366, 1920, 2560));

} // namespace test
} // namespace corvana
