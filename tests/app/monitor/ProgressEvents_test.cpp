/*
 * Checks the records and markers the bar makes while a test runs, and how emergency stops and
 * stage jumps change the stages. Events binds the stored test to the bar; its tests then append
 * seconds and add events, comparing each record's second with the number of seconds appended.
 * After n seconds the newest step is n − 1 and the second under way is n, and which of the two a
 * record takes depends on its kind. Stop builds on Events with a started exercise and compares the
 * host's noted calls, whose order matters.
 */
#include "app/monitor/UILevelCellView.h"
#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/SpO2Event.h"
#include "tests/app/monitor/ProgressTestSupport.h"
#include "tests/support/LogWatch.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

class Events : public test::ProgressBar
{
protected:
    void SetUp() override
    {
        // A failed ASSERT inside the base SetUp returns from that function alone. The macro passes
        // the failure on, so the next line does not run with `bar` still null.
        ASSERT_NO_FATAL_FAILURE(ProgressBar::SetUp());
        bar->setCurrentStressTest(test);
    }
    // QRect::center works on whole pixels with right = left + width − 1, which puts it up to one
    // pixel left of the true middle. For x 10 and width 21 it gives 20, and the added half gives
    // the true 20.5.
    double centreOf(const ProgressMarker* marker) const { return marker->geometry().center().x() + 0.5; }
};

TEST_F(Events, STEpisodeReachesBackItsContinuedSeconds)
{
    const struct
    {
        int raisedAt;
        float start;
    } cases[] = {{95, 65.0f}, {20, 0.0f}};
    for (const auto& c : cases) {
        // Binding again starts the count of seconds afresh; otherwise the second case would be
        // raised after 95 and not at 20.
        bar->setCurrentStressTest(test);
        // The step that raises it is the newest one recorded.
        appendSeconds(c.raisedAt + 1);
        STEvent* event = bar->addAutoSTEvent(QStringLiteral("ST elevation"), 30.0f);
        ASSERT_NE(event, nullptr);
        // The start is the raising second less the 30 s the change had already lasted, held at
        // zero: 95 − 30 = 65, but 20 − 30 gives 0.
        EXPECT_EQ(event->startSecond(), c.start);
        EXPECT_EQ(event->atSecond(), float(c.raisedAt));
        // A stop second of 0 marks an episode that is still open.
        EXPECT_EQ(event->stopSecond(), 0.0f);
        EXPECT_EQ(event->test(), test);
        const ProgressMarker* marker = bar->markers(ProgressMarker::Kind::STEvent).last();
        EXPECT_NEAR(centreOf(marker), bar->xOfSecond(float(c.raisedAt)), 1.0);
        bar->stopSTEvent();
    }
}

TEST_F(Events, AnOpenEpisodeEndsWhenANewOneBegins)
{
    appendSeconds(41);
    STEvent* first = bar->addAutoSTEvent(QStringLiteral("ST depression"), 30.0f);
    appendSeconds(20);
    STEvent* second = bar->addAutoSTEvent(QStringLiteral("ST elevation"), 30.0f);
    // 41 + 20 seconds make 60 the newest step, so the first episode ends in the same second in
    // which the second one is raised.
    EXPECT_EQ(first->stopSecond(), 60.0f) << "no stored episode may stay open";
    EXPECT_EQ(second->atSecond(), 60.0f);
    EXPECT_EQ(bar->currentSTEvent(), second);
    appendSeconds(10);
    bar->stopSTEvent();
    EXPECT_EQ(second->stopSecond(), 70.0f) << "the step that ended it";
    EXPECT_EQ(bar->currentSTEvent(), nullptr);
    bar->stopSTEvent(); // nothing open: nothing happens
    EXPECT_EQ(second->stopSecond(), 70.0f);
}

TEST_F(Events, NothingIsRecordedWithoutABoundTest)
{
    UIMainProgressView unbound(QRectF(0, 0, 1000, 600), 1.0f);
    // The watch has to exist before the refused calls, as it is asked afterwards whether the
    // message was logged.
    test::LogWatch refused(QStringLiteral("no test on the bar"));
    EXPECT_EQ(unbound.addAutoSTEvent(QStringLiteral("ST"), 30.0f), nullptr);
    EXPECT_EQ(unbound.addAutoSpO2EventAction(85.0f), nullptr);
    EXPECT_EQ(unbound.addAutoBPEventSystolic(230.0f, 90.0f), nullptr);
    EXPECT_EQ(unbound.addManualEventAction(), nullptr);
    EXPECT_EQ(unbound.addBPsystolic(120.0f, 80.0f, true, false), nullptr);
    EXPECT_TRUE(refused.seen());
    restart();
    // After the restart the records are looked up again from the patient list and not through
    // `test`. A missing or empty list gives a null pointer, which the ASSERT catches.
    Patient* patient = Patient::myPatients().value_or(QList<Patient*>()).value(0);
    ASSERT_NE(patient, nullptr);
    StressTest* stored = patient->myStressTests().value(0);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->STEvents().isEmpty());
    EXPECT_TRUE(stored->myBPs().isEmpty());
}

TEST_F(Events, BloodPressureBarSpansDiastolicToSystolic)
{
    const struct
    {
        float systolic, diastolic;
        qreal top, bottom;
    } cases[] = {
        {260, 90, 0, 600 - 90 * 2.5},    // systolic capped at 240
        {150, 0, 600 - 150 * 2.5, 600},  // down to the base line
        {260, 250, 0, 0},                // diastolic capped at the systolic: no negative height
        {120, -10, 600 - 120 * 2.5, 600},
    };
    for (const auto& c : cases) {
        // The scale runs from 0 at the base line to 240 at the top with 600 / 240 = 2.5 points a
        // unit. For 260 over 90 the top is therefore 0 and the bottom 600 − 225 = 375.
        const QRectF frame = bar->bpResultFrame(500.0f, c.systolic, c.diastolic);
        EXPECT_DOUBLE_EQ(frame.top(), c.top) << c.systolic << "/" << c.diastolic;
        EXPECT_DOUBLE_EQ(frame.bottom(), c.bottom) << c.systolic << "/" << c.diastolic;
        EXPECT_GE(frame.height(), 0.0);
        EXPECT_DOUBLE_EQ(frame.center().x(), 500.0);
    }
}

TEST_F(Events, TypedWhileReviewingTakesTheReviewedSecond)
{
    // The rate changes with the second, so it shows which step a result was taken from: second 200
    // has 80, the newest step 249 has 129.
    for (int s = 0; s < 250; ++s)
        bar->appendHR(80 + s % 100, 98, {}, 5.4f, 12.0f, -1.0f, -1.0f);
    const struct
    {
        float reviewTo;
        bool typed;
        float second;
        float heartRate;
    } cases[] = {
        {300, true, 300, 80 + 249 % 100}, // past the recording: the newest rate
        {200, true, 200, 80 + 200 % 100}, // the rate recorded then
        {200, false, 250, 80 + 249 % 100}, // measured results are always now
    };
    for (const auto& c : cases) {
        // The end of the reviewed span is the second a typed result takes; its start lies 10 s
        // earlier and must not turn up in the record.
        bar->reviewShowed(c.reviewTo - 10, c.reviewTo);
        BPResult* result = bar->addBPsystolic(150.0f, 90.0f, c.typed, false);
        EXPECT_EQ(result->second(), c.second);
        EXPECT_EQ(result->heartRate(), c.heartRate);
        EXPECT_EQ(result->manualInput(), c.typed);
    }
    ManualEvent* mark = bar->addManualEventAction();
    // The last case left the review at 200, and a manual mark follows the review just as a typed
    // result does.
    EXPECT_EQ(mark->second(), 200.0f);
    bar->reviewClosed();
    // Outside review a mark holds the newest step, the one its printed page shows.
    EXPECT_EQ(bar->addManualEventAction()->second(), 249.0f);
}

TEST_F(Events, OneResultPerMeasurementAndTheCheckDecidesOnlyTheEvent)
{
    appendSeconds(30);
    const struct
    {
        int64_t state;
        bool accepted;
        bool afterTheEnd;
        qsizetype results;
        qsizetype events;
    } cases[] = {
        {4, true, false, 1, 1}, // a typed high pressure during exercise: one result, one event
        {4, false, false, 2, 1},
        {6, true, false, 2, 1}, // outside the exercise nothing lands on the exercise time line
        {1, true, false, 2, 1},
        {1, false, true, 2, 1}, // ... nor at the end of a test not under review
        {6, false, true, 3, 1}, // but at the end of the test just ended, in its review
    };
    // The expected counts are running totals over one test, so the order of the rows matters. The
    // second row adds a result but no event, because the pressure was not accepted; the last row
    // does the same after the end.
    for (const auto& c : cases) {
        host.state = c.state;
        bar->recordBloodPressure(230.0f, 120.0f, true, false, c.accepted, c.afterTheEnd);
        EXPECT_EQ(test->myBPs().size(), c.results) << c.state << " " << c.accepted;
        EXPECT_EQ(test->myBPEvents().size(), c.events) << c.state << " " << c.accepted;
    }
    // Each stored result has one marker: the three refused rows left none behind.
    EXPECT_EQ(bar->markers(ProgressMarker::Kind::BPResult).size(), 3);
}

// A low SpO2 comes from the newest step's value and keeps that step; a pressure arrives between
// steps, in the second under way.
TEST_F(Events, SpO2AtTheNewestStepAndHighPressureAtTheSecondUnderWay)
{
    appendSeconds(42, 133);
    SpO2Event* low = bar->addAutoSpO2EventAction(86.0f);
    BPEvent* high = bar->addAutoBPEventSystolic(230.0f, 95.0f);
    // 42 appended seconds are numbered 0 to 41, so the newest step is 41 and the second under way
    // is 42.
    EXPECT_EQ(low->second(), 41.0f);
    EXPECT_EQ(low->spo2(), 86.0f);
    EXPECT_EQ(high->second(), 42.0f);
    EXPECT_EQ(high->heartRate(), 133.0f);
    EXPECT_NEAR(centreOf(bar->markers(ProgressMarker::Kind::SpO2Event).first()), bar->xOfSecond(41), 1.0);

    // Placing a record again only moves its marker.
    bar->reDrawSpO2Event(low);
    EXPECT_EQ(bar->markers(ProgressMarker::Kind::SpO2Event).size(), 1);
}

TEST_F(Events, RemovingAMarkerDeletesItsRecord)
{
    appendSeconds(10);
    // The pointer is kept but not read after the marker is removed, since its record is deleted
    // with it.
    STEvent* open = bar->addAutoSTEvent(QStringLiteral("ST"), 5.0f);
    bar->markers(ProgressMarker::Kind::STEvent).first()->remove();
    EXPECT_TRUE(bar->markers(ProgressMarker::Kind::STEvent).isEmpty());
    EXPECT_TRUE(test->STEvents().isEmpty());
    EXPECT_EQ(bar->currentSTEvent(), nullptr) << "the open episode went with its record";
    Q_UNUSED(open);
}

TEST_F(Events, ALaterMaximumHeartRateGetsAVisibleMarkerAfterADelete)
{
    // A child widget counts as visible only while its parent is shown, so without this the
    // isVisible check below could not pass.
    bar->show();
    MaxHREvent* first = Patient::createMaxHREvent();
    first->second = 100.0f;
    first->hr = 170.0f;
    test->maxHREvent = first;
    bar->redrawMaximumHREvent();
    ProgressMarker* marker = bar->maxHREventView();
    ASSERT_NE(marker, nullptr);
    // This marker is placed by its left edge, unlike the ST and SpO2 markers, which are centred on
    // their second.
    EXPECT_NEAR(marker->x(), bar->xOfSecond(100), 1.0) << "its left edge at the second";
    marker->remove();
    EXPECT_EQ(test->maxHREvent(), nullptr);
    EXPECT_EQ(bar->maxHREventView(), nullptr);
    // Drawing again with no record must leave the bar without a marker, not bring back the deleted
    // one.
    bar->redrawMaximumHREvent();
    EXPECT_EQ(bar->maxHREventView(), nullptr);

    MaxHREvent* later = Patient::createMaxHREvent();
    later->second = 200.0f;
    test->maxHREvent = later;
    bar->redrawMaximumHREvent();
    ASSERT_NE(bar->maxHREventView(), nullptr);
    EXPECT_EQ(bar->maxHREventView()->parentWidget(), bar.get());
    // Qt does not show a child added to a parent that is already on screen until it is told to, so
    // the marker made for the later record needs its own show.
    EXPECT_TRUE(bar->maxHREventView()->isVisible());
    EXPECT_EQ(bar->maxHREventView()->record(), later);
}

// A marker kind that notes when its pop-over is asked for.
class PopOverMarker : public ProgressMarker
{
public:
    using ProgressMarker::ProgressMarker;
    void showDetail() override { ++opened; }
    int opened = 0;
};

TEST_F(Events, ANewManualMarkOpensItsPopOverAtOnce)
{
    std::vector<PopOverMarker*> made;
    // The lambda holds `made` by reference, so the bar may call the factory only while this test
    // body runs. The list keeps plain pointers to look at and does not delete the markers.
    bar->setMarkerFactory([&](ProgressMarker::Kind kind, QWidget* parent) {
        made.push_back(new PopOverMarker(kind, parent));
        return made.back();
    });
    appendSeconds(12);
    ManualEvent* mark = bar->addManualEventAction();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->record(), mark);
    EXPECT_EQ(made[0]->opened, 1);
    EXPECT_TRUE(mark->print());
    bar->addAutoSpO2EventAction(88.0f);
    // The SpO2 marker is the second one the factory made, hence index 1.
    EXPECT_EQ(made[1]->opened, 0) << "other events open nothing";
}

class Stop : public Events
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Events::SetUp());
        startExercise();
        appendSeconds(30);
        // Drops what the set-up itself caused, so the tests can compare the whole list of calls.
        host.calls.clear();
    }
};

TEST_F(Stop, BeforeRecoveryMovesIntoRecoveryWithNoLoad)
{
    // Frozen first, so that the check at the end shows the stop itself releasing the bar.
    bar->setFrozen(true);
    bar->emergencyStop();
    EXPECT_EQ(test->currentLevel(), recovery);
    EXPECT_EQ(test->currentLevel()->name(), QStringLiteral("Recovery 1"));
    // The fixture gives this stage a target of 2 km/h, so zero here proves that the stop cleared
    // it.
    EXPECT_EQ(recovery->targetSpeed(), 0.0f);
    EXPECT_EQ(recovery->targetGrade(), 0.0f);
    EXPECT_EQ(recovery->targetPower(), 0.0f);
    EXPECT_EQ(stress2->state(), 2) << "the stage passed over";
    EXPECT_EQ(host.calls, QStringList({"cancel timers", "arm timers"})) << "the load panels stop the device";
    EXPECT_FALSE(bar->frozen());
}

TEST_F(Stop, InRecoveryOnlyCancelsTheTimers)
{
    bar->jumpToLevel(recovery);
    // The jump into recovery makes host calls of its own, which must not be counted as the stop's.
    host.calls.clear();
    // A speed other than zero, so that a stop which cleared the load would be noticed.
    recovery->targetSpeed = 2.0f;
    bar->emergencyStop();
    EXPECT_EQ(test->currentLevel(), recovery);
    EXPECT_EQ(recovery->targetSpeed(), 2.0f);
    EXPECT_EQ(host.calls, QStringList({"cancel timers"}));
}

TEST_F(Stop, WithoutARecoveryStageClosesEveryStageLeft)
{
    // The recovery stage is recognised by its name, so renaming it leaves the protocol without one
    // though the stage is still there.
    recovery->name = QStringLiteral("Cool down");
    test::LogWatch logged(QStringLiteral("no recovery stage"));
    bar->emergencyStop();
    EXPECT_EQ(test->currentLevel(), nullptr) << "the next recorded second completes the test";
    // State 2 marks a stage as finished, including Stress 1, which was running, and the two that
    // never started.
    for (const StressTestLevel* stage : {stress1, stress2, recovery})
        EXPECT_EQ(stage->state(), 2) << stage->name().toStdString();
    EXPECT_EQ(recovery->targetSpeed(), 2.0f) << "no recovery runs";
    EXPECT_EQ(host.calls, QStringList({"cancel timers", "arm timers"}));
    EXPECT_TRUE(logged.seen());
}

TEST_F(Stop, JumpCommandsTheNewStagesLoad)
{
    bar->setFrozen(true);
    bar->jumpToLevel(stress2);
    EXPECT_EQ(test->currentLevel(), stress2);
    // The load is the stage's own target, 5.4 km/h at 12 % reached in 20 s. Old timers are
    // cancelled before it is sent and the new stage's are armed after it.
    EXPECT_EQ(host.calls, QStringList({"cancel timers", "unlock", "speed 5.4 12 in 20", "arm timers"}));
    EXPECT_FALSE(bar->frozen());
}

TEST_F(Stop, TappingBeyondTheRecordedSecondsShowsNothing)
{
    test::NotingReviewWindow window;
    bar->setReviewWindow(&window);
    ASSERT_EQ(bar->stageBlocks().size(), 3);
    // The block spans 180 s, so a ninth of its width is second 20, within the 30 recorded. The
    // middle of the next block is second 180 + 90 = 270, which has no recording, so that tap is
    // ignored.
    bar->stageBlocks()[0]->pressAction(bar->stageBlocks()[0]->width() / 9.0); // 20 s in
    bar->stageBlocks()[1]->pressAction(bar->stageBlocks()[1]->width() / 2.0);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_NEAR(window.shown[0], 20.0f, 0.5f);
    EXPECT_EQ(window.cursor, ProgressReviewWindow::kExercise);
    // The window needs the bar's own scale to place its cursor over the right seconds.
    EXPECT_EQ(window.perSecond, bar->widthPerSecond());
}

} // namespace
} // namespace corvana
