// The launched program: a control that the screen put where another stood takes the one press a
// user makes once it has stood drawn for a while, at once and without a retry: the review's
// report button after End, and "+" after Home.
#include "app/monitor/UILeftView.h"
#include "app/patients/UIPatientDetailViewController.h"
#include "app/report/UIReportViewController.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/FirstPaint.h"
#include "tests/support/HandPress.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvana::test {
namespace {

// Longer than the moment a double press takes, and well short of a user who waits.
constexpr int kStoodMs = 1200;

class PressOnANewControl;

struct NewControl
{
    const char* name;
    // Brings the screen to where a press on `swapper` puts the control in place of another.
    void (PressOnANewControl::*ready)();
    StandardStateButton* (UILeftView::*swapper)() const;
    int64_t swappedInto;
    StandardStateButton* (UILeftView::*control)() const;
    // Whether what the control opens is on screen.
    bool (*opened)();
};

void PrintTo(const NewControl& c, std::ostream* os)
{
    *os << c.name;
}

class PressOnANewControl : public DemoTestRun, public ::testing::WithParamInterface<NewControl>
{
public:
    // A running exercise, which End ends into the review.
    void exercise()
    {
        ASSERT_NO_FATAL_FAILURE(readyToRun());
        main->currentTest()->myLevels().first()->duration = float(kOpenStageSeconds);
        ASSERT_TRUE(driver->startExercise());
        ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 2; }, kWaitMs)) << "the exercise records";
    }

    // A test prepared for a patient, which Home leaves.
    void prepared()
    {
        ASSERT_NO_FATAL_FAILURE(startDemoAtHome());
        Patient* patient = readyPatient();
        ASSERT_TRUE(patient->save());
        ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    }

protected:
    void press(QWidget* control) { clickAt(control->window(), spotOf(control)); }
};

// The review's report button where End stood, "+" where the patient's button stood.
TEST_P(PressOnANewControl, OnePressMadeOnceItHasStoodIsTaken)
{
    const NewControl& c = GetParam();
    UILeftView& left = main->live().left();
    QWidget* control = (left.*c.control)();
    ASSERT_NO_FATAL_FAILURE((this->*c.ready)());
    ASSERT_FALSE(control->isVisible());
    FirstPaint drawn(*control);
    press((left.*c.swapper)());
    ASSERT_TRUE(waitUntil([&] { return state() == c.swappedInto; }, kWaitMs)) << "the screen did not swap";
    ASSERT_TRUE(waitUntil([&] { return drawn.ms.has_value(); }, kWaitMs)) << c.name << " was never drawn";
    ASSERT_FALSE(c.opened());
    waitUntil([&] { return handNowMs() >= *drawn.ms + kStoodMs; }, kStoodMs + kWaitMs);

    press(control);
    EXPECT_TRUE(waitUntil(c.opened, kWaitMs)) << "the press on " << c.name << " was not taken";
    // Closed as the user closes it, while the screen it came from stands.
    if (UIReportViewController* report = visible<UIReportViewController>())
        report->cancelButtonAction();
}

bool reportOpened()
{
    return visible<UIReportViewController>() != nullptr;
}

bool patientFormOpened()
{
    return visible<UIPatientDetailViewController>() != nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PressOnANewControl,
    ::testing::Values(NewControl{"ReportButton", &PressOnANewControl::exercise, &UILeftView::endButton,
                                 MainScreenState::kReview, &UILeftView::reportButton, reportOpened},
                      NewControl{"AddButton", &PressOnANewControl::prepared, &UILeftView::homeButton,
                                 MainScreenState::kHome, &UILeftView::createPatientButton, patientFormOpened}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
