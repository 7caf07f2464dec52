// A failed blood-pressure measurement on the launched program's live screen: a line over the ECG
// tells it, whole and clear of its neighbours on the screen sizes the program is used on, and no
// box stops the test; a stored reading or another test takes the line away.
#include "acquisition/sim/zkBPDemo.h"
#include "app/control/BloodPressureRecorder.h"
#include "app/control/BloodPressureRequest.h"
#include "app/monitor/UIBottomView.h"
#include "app/monitor/UILeftView.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/UIStandardRateControlButton.h"
#include "tests/app/control/DeviceRig.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/OpenAlerts.h"

#include <QLabel>

namespace corvana {
namespace test {

namespace {

constexpr int kWaitMs = 60000;

bool noWait(std::chrono::milliseconds, std::stop_token)
{
    return true;
}

// Stored readings are counted on their way to the program's own recorder.
class CountedResults : public BloodPressureResults
{
public:
    explicit CountedResults(BloodPressureResults& to) : to_(to) {}
    void BPTestResult(int diastolic, int systolic, bool schemeTest, bool manualInput) override
    {
        ++count;
        to_.BPTestResult(diastolic, systolic, schemeTest, manualInput);
    }
    int count = 0;

private:
    BloodPressureResults& to_;
};

// The program's recorder and live screen; only the simulated source, whose delays pass at once,
// is the test's.
class BPFailureNote : public LaunchedProgram, public ::testing::WithParamInterface<int>
{
protected:
    BPFailureNote()
    {
        screenWidth = GetParam();
        launch();
        demoSettings.set({.openDemo = true});
        recorder = std::make_unique<BloodPressureRecorder>(
            main->state(), [this] { return main->currentTest(); }, [] { return EventThresholds{}; }, main->live());
        results = std::make_unique<CountedResults>(*recorder);
        request = std::make_unique<BloodPressureRequest>(main->live(), *results, demoSettings, main->devices(), demo);
    }

    // The screen's labels that show `text`.
    QList<QLabel*> shown(const QString& text) const
    {
        QList<QLabel*> labels;
        for (QLabel* label : main->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text)
                labels.append(label);
        return labels;
    }

    // Measurements as the request button asks for them, until one fails (`failure`) or one is stored.
    ::testing::AssertionResult measureUntil(bool failure)
    {
        for (int i = 0; i < 100; ++i) {
            const int stored = results->count;
            request->reqeustBPButtonAction(true);
            // The controls come back either way: with the stored reading, or after the failure.
            if (!waitUntil([&] { return !demo.isTesting() && main->live().left().requestBPButton()->isEnabled(); },
                           kWaitMs))
                return ::testing::AssertionFailure() << "no answer to measurement " << i;
            if ((results->count == stored) == failure)
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "100 measurements without the one asked for";
    }

    FixedDeviceSettings demoSettings;
    zkBPDemo demo{7, noWait};
    std::unique_ptr<BloodPressureRecorder> recorder;
    std::unique_ptr<CountedResults> results;
    std::unique_ptr<BloodPressureRequest> request;
};

} // namespace

TEST_P(BPFailureNote, AFailedReadingIsToldOnTheLiveScreenUntilAReadingIsStored)
{
    ASSERT_TRUE(delegate.startDemo());
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    const QString failed = BloodPressureRequest::kFailedText;

    ASSERT_TRUE(measureUntil(true));
    // The launch's own warning (no print service beside the program) may be open; this is no box.
    EXPECT_FALSE(openAlertTexts().contains(failed)) << "a line, never a box that stops the test";
    const QList<QLabel*> notes = shown(failed);
    ASSERT_EQ(notes.size(), 1) << "the live screen tells the failed reading";
    QLabel* note = notes.first();

    // Whole, on the ECG panel, and clear of the device line, the print note and the speed and
    // gain buttons.
    UIBottomView& bottom = main->live().bottom();
    EXPECT_TRUE(bottom.isAncestorOf(note));
    EXPECT_TRUE(bottom.rect().contains(note->geometry()));
    EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()), note->contentsRect().width()) << "not clipped";
    EXPECT_LE(note->fontMetrics().boundingRect(note->text()).height(), note->height()) << "the line's height fits";
    for (const QWidget* neighbour :
         {static_cast<QWidget*>(bottom.infoLabel()), static_cast<QWidget*>(bottom.printNoteLabel()),
          static_cast<QWidget*>(bottom.xSpeedButton()), static_cast<QWidget*>(bottom.yRateButton())})
        EXPECT_FALSE(note->geometry().intersects(neighbour->geometry())) << neighbour->metaObject()->className();
    saveScreenshot(main, QStringLiteral("bp_failure_note_%1").arg(GetParam()));

    ASSERT_TRUE(measureUntil(false));
    EXPECT_TRUE(shown(failed).isEmpty()) << "a stored reading takes the line away";

    ASSERT_TRUE(measureUntil(true));
    ASSERT_EQ(shown(failed).size(), 1);
    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    EXPECT_TRUE(shown(failed).isEmpty()) << "another test takes the line away";
}

INSTANTIATE_TEST_SUITE_P(Screens, BPFailureNote, ::testing::Values(1366, 1920, 2560));

} // namespace test
} // namespace corvana
