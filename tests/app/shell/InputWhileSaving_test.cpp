// The launched program keeping a recording, at the warm-up's end and at the test's completion,
// while the user types a blood pressure or presses End: the reading is stored, or refused with a
// word and not shown as if it were; the press is refused with a word, and the saving goes on to
// what it leads to.
#include "app/control/BloodPressureRecorder.h"
#include "app/monitor/UIBPTextField.h"
#include "app/monitor/UILeftView.h"
#include "app/records/BPResult.h"
#include "app/records/StaticLevel.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/OpenAlerts.h"

#include <QTest>

#include <functional>
#include <ostream>

namespace corvana::test {
namespace {

constexpr int kSystolic = 145;
constexpr int kDiastolic = 85;

struct Saving
{
    const char* name;
    bool warmUpEnd;   // else the test's completion
    int64_t leadsTo; // the state the saving ends in
};

void PrintTo(const Saving& c, std::ostream* os)
{
    *os << c.name;
}

class InputWhileSaving : public DemoTestRun, public ::testing::WithParamInterface<Saving>
{
protected:
    // Records the case's phase a few seconds and ends it, `during` run as its saving begins.
    void saveWith(const std::function<void()>& during)
    {
        ASSERT_NO_FATAL_FAILURE(readyToRun());
        // Only the test ends the exercise, never the protocol's clock.
        main->currentTest()->myLevels().first()->duration = float(kOpenStageSeconds);
        const QMetaObject::Connection saving =
            QObject::connect(&main->state(), &MainScreenState::stateChanged, main, [&](qint64 entered) {
                if (entered == MainScreenState::kSaving)
                    during();
            });
        if (GetParam().warmUpEnd) {
            ASSERT_TRUE(driver->startWarmUp());
            ASSERT_TRUE(waitUntil([&] { return driver->phaseSeconds() >= 2 && driver->canRun(); }, kLongWaitMs))
                << "the warm-up records until Run may end it";
            // Run ends the warm-up, then starts the exercise.
            EXPECT_TRUE(driver->startExercise());
        } else {
            ASSERT_TRUE(driver->startExercise());
            ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 2; }, kWaitMs)) << "the exercise records";
            EXPECT_TRUE(driver->endTest(kWaitMs)) << "the review opens";
        }
        QObject::disconnect(saving);
        EXPECT_EQ(state(), GetParam().leadsTo);
    }

    // Typed into the left column's pair, as the user does.
    void typeReading()
    {
        UILeftView& left = main->live().left();
        left.systolicField()->setText(QString::number(kSystolic));
        QTest::keyClicks(left.diastolicField(), QString::number(kDiastolic));
        QTest::keyClick(left.diastolicField(), Qt::Key_Return);
    }

    bool readingStored() const
    {
        const StressTest* test = main->currentTest();
        QList<BPResult*> results = test->myBPs();
        for (const StaticLevel* level : {test->warmup(), test->staticECG()}) {
            if (level && level->bpResult())
                results.append(level->bpResult());
        }
        return std::any_of(results.begin(), results.end(), [](const BPResult* result) {
            return int(result->systolic()) == kSystolic && int(result->diastolic()) == kDiastolic;
        });
    }
};

TEST_P(InputWhileSaving, AReadingIsStoredOrRefusedWithAWord)
{
    ASSERT_NO_FATAL_FAILURE(saveWith([this] { typeReading(); }));
    const bool shown = main->live().left().systolicLabel()->text() == QString::number(kSystolic);
    const QString refusal = BloodPressureRecorder::kNotKeptWhileSavingText.arg(kSystolic).arg(kDiastolic);
    const bool refused = openAlertTexts().contains(refusal);
    if (readingStored())
        return;
    EXPECT_TRUE(refused) << "neither stored nor refused; the alerts: "
                         << openAlertTexts().join(u'|').toStdString();
    EXPECT_FALSE(shown) << "shown as if it were kept";
}

TEST_P(InputWhileSaving, EndIsRefusedWithAWord)
{
    ASSERT_NO_FATAL_FAILURE(saveWith([this] { click(main->live().left().endButton()); }));
    EXPECT_TRUE(openAlertTexts().contains(MainScreenState::kPressWhileSavingText))
        << "the alerts: " << openAlertTexts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(WaitingTests, InputWhileSaving,
                         ::testing::Values(Saving{"WarmUpEnd", true, MainScreenState::kExercise},
                                           Saving{"Completion", false, MainScreenState::kReview}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
