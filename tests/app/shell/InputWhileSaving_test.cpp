// The launched program keeping a recording, at the warm-up's end and at the test's completion,
// while a blood pressure comes or the user presses End: the reading is kept on the phase it came
// in, shown only once stored, found in the store's file and on the report, and the user is told
// where it went once the screen has moved on; a press is answered with a word each time, and a
// press meant for End never acts on the review that took its place.
#include "acquisition/sim/zkBPDemo.h"
#include "app/control/BloodPressureRecorder.h"
#include "app/control/BloodPressureRequest.h"
#include "app/monitor/UIBPTextField.h"
#include "app/monitor/UILeftView.h"
#include "app/records/BPResult.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/RecordStore.h"
#include "app/records/StaticLevel.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportViewController.h"
#include "app/shell/HeldPressNote.h"
#include "app/shell/SavingNote.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "tests/app/control/DeviceRig.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/LogWatch.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/StoredReadings.h"
#include "tests/support/UserInput.h"

#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <functional>
#include <ostream>

namespace corvana::test {
namespace {

struct Saving
{
    const char* name;
    bool warmUpEnd;   // else the test's completion
    int64_t savedInto; // the state the saving ends in
    int64_t leadsTo;   // the state the step ends in
};

void PrintTo(const Saving& c, std::ostream* os)
{
    *os << c.name;
}

// A phase recorded and ended on the program's own screen, at a window width.
class SavingRun : public DemoTestRun
{
protected:
    SavingRun(int width, const Saving& saving) : DemoTestRun(width), saving_(saving) {}

    // Records the case's phase a few seconds and ends it, `during` run as its saving begins and
    // `after` once it has ended.
    void saveWith(const std::function<void()>& during, const std::function<void()>& after = {})
    {
        ASSERT_NO_FATAL_FAILURE(readyToRun());
        // Only the test ends the exercise, never the protocol's clock.
        main->currentTest()->myLevels().first()->duration = float(kOpenStageSeconds);
        const QMetaObject::Connection saving =
            QObject::connect(&main->state(), &MainScreenState::stateChanged, main, [&](qint64 entered) {
                if (entered == MainScreenState::kSaving)
                    during();
                else if (entered == savedInto() && after)
                    after();
            });
        if (warmUpEnd()) {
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
        EXPECT_EQ(state(), leadsTo());
    }

    bool warmUpEnd() const { return saving_.warmUpEnd; }
    int64_t savedInto() const { return saving_.savedInto; }
    int64_t leadsTo() const { return saving_.leadsTo; }

    void typeReading() { driver->typeReading(kSystolic, kDiastolic); }

    bool showsReading() const
    {
        const UILeftView& left = main->live().left();
        return left.systolicLabel()->text() == QString::number(kSystolic) &&
               left.diastolicLabel()->text() == QString::number(kDiastolic);
    }

    int readingsInTheStore() const
    {
        return storedReadings(docs.filePath(QString::fromLatin1(RecordStore::kFileName)), kSystolic, kDiastolic,
                              warmUpEnd() ? StoredOn::WarmUp : StoredOn::Exercise);
    }

    // The alert that tells where the reading went, or an empty text.
    static QString keptReadingAlert() { return keptReadingAlertOf(kReading); }
    static QString keptReadingAlertOf(const QString& reading)
    {
        for (const QString& text : openAlertTexts()) {
            if (text.contains(reading + QStringLiteral(" mmHg")))
                return text;
        }
        return {};
    }

private:
    Saving saving_;
};

class InputWhileSaving : public SavingRun, public ::testing::WithParamInterface<Saving>
{
protected:
    InputWhileSaving() : SavingRun(kScreenWidth, GetParam()) {}
};


TEST_P(InputWhileSaving, AReadingIsKeptOnItsPhaseAndShownOnlyOnceStored)
{
    bool shownWhileSaving = false;
    ASSERT_NO_FATAL_FAILURE(saveWith([&] {
        typeReading();
        shownWhileSaving = showsReading();
    }));
    EXPECT_FALSE(shownWhileSaving) << "shown while nothing held it";
    EXPECT_EQ(readingsInTheStore(), 1) << "the reading in the store's file";
    const StressTest* test = main->currentTest();
    ASSERT_NE(test, nullptr);
    if (warmUpEnd()) {
        // The live screen stays: the reading shows where it was typed, and the warm-up's row of the
        // report holds it.
        EXPECT_TRUE(showsReading());
        const TabularRowTexts row = TabularRowTexts::of(test->warmup(), *test, NSStressTestDataManager::shared(), 2,
                                                        TabularRowTexts::Form::Page);
        EXPECT_TRUE(row.bp.contains(kReading)) << row.bp.toStdString();
        return;
    }
    const QString told = keptReadingAlert();
    EXPECT_TRUE(told.contains(QStringLiteral("kept with the test"))) << "the alerts: "
                                                                   << openAlertTexts().join(u'|').toStdString();
    closeAlerts();
    UIReportViewController* report = openReport();
    ASSERT_NE(report, nullptr) << "the report window";
    EXPECT_EQ(report->briefView()->bpMaxSysInput()->string(), QString::number(kSystolic));
    EXPECT_EQ(report->briefView()->bpMaxDiaInput()->string(), QString::number(kDiastolic));
    report->cancelButtonAction();
}

// A reading that comes while the entry is off (a monitor's answer) turns it on nowhere: the state
// the saving leads to has it as that state wants it.
TEST_P(InputWhileSaving, AReadingDuringTheSavingTurnsNoEntryOn)
{
    bool entryOn = true;
    ASSERT_NO_FATAL_FAILURE(saveWith(
        [&] {
            // Queued, as the monitor's answer is: it comes while the saving's work runs.
            QMetaObject::invokeMethod(
                main, [this] { main->bloodPressure().typedPressure(float(kSystolic), float(kDiastolic)); },
                Qt::QueuedConnection);
        },
        [&] { entryOn = main->live().left().systolicField()->isEnabled(); }));
    EXPECT_FALSE(entryOn) << "the entry is on where the saving's next state has it off";
    EXPECT_EQ(readingsInTheStore(), 1);
}

TEST_P(InputWhileSaving, EachPressOnEndIsAnsweredWithAWord)
{
    bool secondAnswered = false;
    ASSERT_NO_FATAL_FAILURE(saveWith([&] {
        QWidget* window = delegate.window();
        const QPoint end = spotOf(main->live().left().endButton());
        clickAt(window, end);
        EXPECT_TRUE(main->savingNote()->text().contains(MainScreenState::kPressWhileSavingText))
            << main->savingNote()->text().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a box stops the next press";
        const LogWatch answered(MainScreenState::kPressWhileSavingLog);
        clickAt(window, end);
        secondAnswered = answered.seen();
    }));
    EXPECT_TRUE(secondAnswered) << "the second press got no word";
}

INSTANTIATE_TEST_SUITE_P(WaitingTests, InputWhileSaving,
                         ::testing::Values(Saving{"WarmUpEnd", true, MainScreenState::kPhaseFinished,
                                                  MainScreenState::kExercise},
                                           Saving{"Completion", false, MainScreenState::kReview,
                                                  MainScreenState::kReview}),
                         [](const auto& info) { return std::string(info.param.name); });

// The completion at each window width: the review that follows its saving, with the word of a
// reading kept meanwhile, and End pressed twice across the review's appearance.
class AcrossTheReview : public SavingRun, public ::testing::WithParamInterface<int>
{
public:
    static constexpr Saving kCompletion{"Completion", false, MainScreenState::kReview, MainScreenState::kReview};

protected:
    AcrossTheReview() : SavingRun(GetParam(), kCompletion) {}
};

TEST_P(AcrossTheReview, TheReviewTellsWhereAReadingOfTheSavingWent)
{
    ASSERT_NO_FATAL_FAILURE(saveWith([&] { typeReading(); }));
    const QString told = keptReadingAlert();
    ASSERT_TRUE(told.contains(QStringLiteral("kept with the test")))
        << "the alerts: " << openAlertTexts().join(u'|').toStdString();
    saveScreenshot(delegate.window(), QStringLiteral("review_after_saving_%1").arg(GetParam()));
    for (QMessageBox* box : openAlerts())
        saveScreenshot(box, QStringLiteral("review_after_saving_note_%1").arg(GetParam()));
}

// End pressed twice by a hand 0.8 s apart; the saving ends between the presses, and the report
// button stands where End stood.
TEST_P(AcrossTheReview, EndPressedTwiceDoesNotOpenTheReport)
{
    constexpr int kSecondPressMs = 800;
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    main->currentTest()->myLevels().first()->duration = float(kOpenStageSeconds);
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 2; }, kWaitMs)) << "the exercise records";
    QWidget* window = delegate.window();
    UILeftView& left = main->live().left();
    const QPoint end = spotOf(left.endButton());
    const quint64 firstMs = handNowMs();
    clickAt(window, end, firstMs);
    ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kReview; }, kWaitMs))
        << "the saving ends in the review";
    ASSERT_TRUE(left.reportButton()->isVisible());
    ASSERT_TRUE(left.reportButton()->geometry().contains(left.endButton()->geometry().center()))
        << "the report button stands where End stood";
    // Made by the hand at its moment, however late the program gets to it.
    waitUntil([&] { return handNowMs() >= firstMs + kSecondPressMs; }, kWaitMs);
    clickAt(window, end, firstMs + kSecondPressMs);
    EXPECT_EQ(visible<UIReportViewController>(), nullptr) << "the second press on End opened the report";
    EXPECT_EQ(state(), MainScreenState::kReview);
    // The user is told beside the button, whole and within the screen.
    const HeldPressNote* note = main->findChild<HeldPressNote*>();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible()) << "the held press got no word";
    EXPECT_EQ(note->text().toStdString(), HeldPressNote::kText.toStdString());
    EXPECT_TRUE(main->rect().contains(note->geometry())) << "the note runs off the screen";
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note is cut";
    EXPECT_FALSE(note->geometry().intersects(QRect(left.reportButton()->mapTo(main, QPoint()),
                                                   left.reportButton()->size())))
        << "the note covers the button";
    saveScreenshot(main, QStringLiteral("held_press_%1").arg(GetParam()));

    // Pressed for itself, the report button opens the report.
    UIReportViewController* report = openReport();
    ASSERT_NE(report, nullptr) << "the report button took no later press";
    report->cancelButtonAction();
}

INSTANTIATE_TEST_SUITE_P(Widths, AcrossTheReview, ::testing::Values(1366, 1920, 2560));

class AfterTheTest : public SavingRun
{
protected:
    AfterTheTest() : SavingRun(kScreenWidth, AcrossTheReview::kCompletion) {}
};

// A request that comes back without a reading (no monitor to ask) gives the entry back only
// where a phase would keep what is typed: in the review it stays off.
TEST_F(AfterTheTest, ARequestGivesNoEntryBackWhereNoPhaseKeepsAReading)
{
    ASSERT_NO_FATAL_FAILURE(saveWith([] {}));
    UILeftView& left = main->live().left();
    ASSERT_FALSE(left.systolicField()->isEnabled()) << "the review has the entry off";
    closeAlerts();
    FixedDeviceSettings noMonitor;
    noMonitor.set({.openDemo = false});
    BloodPressureRecorder recorder(main->state(), [this] { return main->currentTest(); },
                                   [] { return EventThresholds{}; }, main->live());
    BloodPressureRequest request(main->live(), recorder, noMonitor, main->devices(), zkBPDemo::defaultBP());
    request.reqeustBPButtonAction(true);
    EXPECT_TRUE(openAlertTexts().contains(BloodPressureRequest::kNotAvailableText)) << "the request is refused";
    EXPECT_FALSE(left.systolicField()->isEnabled()) << "the entry came back where a reading goes nowhere";
}

// The monitor answers a request of the exercise once the test has ended and its review shows:
// the reading is the test's last, kept at its end and shown, and the user is told where it went.
// A reading typed in the review goes nowhere, as before.
TEST_F(AfterTheTest, AMonitorsAnswerAfterTheEndIsKeptAtTheTestsEnd)
{
    BloodPressureRecorder recorder(main->state(), [this] { return main->currentTest(); },
                                   [] { return EventThresholds{}; }, main->live());
    ASSERT_NO_FATAL_FAILURE(saveWith([] {}));
    ASSERT_EQ(state(), MainScreenState::kReview);
    closeAlerts();
    recorder.BPTestResult(kDiastolic, kSystolic, true, true);
    EXPECT_EQ(readingsInTheStore(), 0) << "a reading typed in the review was stored";
    closeAlerts();
    recorder.BPTestResult(kDiastolic, kSystolic, true, false);
    EXPECT_EQ(readingsInTheStore(), 1) << "the monitor's answer is not in the store";
    EXPECT_TRUE(showsReading());
    const QString told = keptReadingAlert();
    EXPECT_TRUE(told.contains(QStringLiteral("after the test had ended"))) << openAlertTexts().join(u'|').toStdString();
    const StressTest* test = main->currentTest();
    const QList<BPResult*> readings = test->myBPs();
    ASSERT_FALSE(readings.isEmpty());
    const float second = readings.last()->second();
    EXPECT_TRUE(test->holdsSecond(second)) << second;
    EXPECT_GE(second, test->runningDurationWithReal(true) - 1.0f) << "kept at the test's end";
    saveScreenshot(delegate.window(), QStringLiteral("review_monitor_after_end"));
    closeAlerts();
}

// The report confirmed in the review, then the monitor answers with a higher pressure: the reading
// is kept, as the alert says, and the report printed afterwards gives it as its highest.
TEST_F(AfterTheTest, AMonitorsAnswerAfterTheReportWasConfirmedIsItsMaxBP)
{
    constexpr int kHigherSystolic = 212;
    constexpr int kHigherDiastolic = 96;
    BloodPressureRecorder recorder(main->state(), [this] { return main->currentTest(); },
                                   [] { return EventThresholds{}; }, main->live());
    ASSERT_NO_FATAL_FAILURE(saveWith([] {}));
    ASSERT_EQ(state(), MainScreenState::kReview);
    closeAlerts();
    UIReportViewController* report = openReport();
    ASSERT_NE(report, nullptr) << "the report window";
    report->confirmButtonAction();
    ASSERT_TRUE(waitUntil([] { return visible<UIReportViewController>() == nullptr; }, kWaitMs)) << "still open";

    recorder.BPTestResult(kHigherDiastolic, kHigherSystolic, true, false);
    const QString reading = QStringLiteral("%1/%2").arg(kHigherSystolic).arg(kHigherDiastolic);
    EXPECT_TRUE(keptReadingAlertOf(reading).contains(QStringLiteral("in its report")))
        << openAlertTexts().join(u'|').toStdString();
    closeAlerts();

    report = UIReportViewController::present(main->currentTest(), main);
    EXPECT_EQ(report->briefView()->bpMaxSysInput()->string().toStdString(), std::to_string(kHigherSystolic));
    EXPECT_EQ(report->briefView()->bpMaxDiaInput()->string().toStdString(), std::to_string(kHigherDiastolic));
    QString error;
    const QString pdf = report->buildPDF(&error);
    report->cancelButtonAction();
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    static const QRegularExpression maxBP(QStringLiteral("Max BP\\(Sys/Dia\\): *(\\S+)"));
    const QRegularExpressionMatch printed = maxBP.match(text);
    ASSERT_TRUE(printed.hasMatch()) << text.toStdString();
    EXPECT_EQ(printed.captured(1).toStdString(), reading.toStdString()) << text.toStdString();
}

} // namespace
} // namespace corvana::test
