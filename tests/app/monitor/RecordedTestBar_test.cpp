/*
 * Builds a finished treadmill test with its phases, stages, second-by-second recording and events,
 * and checks how the progress bar lays it out and reviews it; a second fixture checks how the
 * scale changes while a test runs. SetUp attaches the stages before it records, because the
 * recording loop asks the test which stage covers each second, and saves once the events are in
 * place. The tests then call setCurrentStressTest before they read blocks or markers. Two time
 * axes meet here: the bar lays out performed plus left-over seconds, while the review counts
 * recorded seconds alone.
 */
#include "app/monitor/UIStaticLevelCellView.h"
#include "app/monitor/UICurrentHRView.h"
#include "app/monitor/UILevelCellView.h"
#include "app/monitor/UILeftUnitView.h"
#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/SpO2Event.h"
#include "tests/app/monitor/ProgressTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace corvana {
namespace {

// A finished treadmill test as the store and the recording folder keep it: resting 180 s, deep
// breathing 60 s, warm-up 120 s; Stress 1 ran its 180 s, Stress 2 was left after 120 of 180 s,
// Stress 3 was skipped with 30 s left over, Recovery 1 ran 150 s and Recovery 2 90 of 120 s.
// Rates rise from 80 by one every 3 s to the end of the exercise (second 300) and fall again.
class RecordedTest : public test::Records
{
protected:
    static constexpr float kWidth = 1600.0f;
    static constexpr float kHeight = 300.0f;
    static constexpr float kScale = 0.5f;
    // The sum of what the stages performed, 180 + 120 + 0 + 150 + 90, without the pre-test phases.
    // It has to change together with the real durations in SetUp, since record() uses the stage
    // found for each of these seconds without a null check.
    static constexpr int kRecordedSeconds = 540;

    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only returns from that function; the macro makes this
        // one stop as well.
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test = newTest(readyPatient());
        test->device_Type = 1;
        test->predMaxHR = 180;
        test->staticECG = phase(180.0f);
        test->deepbreathing = phase(60.0f);
        test->warmup = phase(120.0f);
        addStage("Stress 1", 180, 2, 180, 0, 2.7f, 10.0f);
        addStage("Stress 2", 180, 3, 120, 60, 4.0f, 12.0f);
        addStage("Stress 3", 180, 3, 0, 30, 5.4f, 14.0f);
        addStage("Recovery 1", 150, 2, 150, 0, 1.5f, 0.0f);
        addStage("Recovery 2", 120, 3, 90, 30, 1.0f, 0.0f);
        record();
        addEvents();
        test->save();
        bar = std::make_unique<UIMainProgressView>(QRectF(0, 0, kWidth, kHeight), kScale);
        bar->setHost(&host);
        bar->setRecordings(&files);
        host.state = test::NotingHost::kReviewState;
    }

    StaticLevel* phase(float seconds)
    {
        StaticLevel* level = Patient::createStaticLevel();
        level->duration = seconds;
        return level;
    }
    // `duration` is the plan, `real` the part performed and `space` the part left over. The
    // block's width comes from real + space, not from the plan: Stress 3 is planned for 180 s but
    // takes 0 + 30 = 30 s of the bar.
    void addStage(const char* name, float duration, int64_t state, float real, float space, float speed, float grade)
    {
        StressTestLevel* made = stage(test, float(stages.size() + 1), QString::fromLatin1(name), duration);
        made->setState(state);
        made->duration_real = real;
        made->duration_space = space;
        made->targetSpeed = speed;
        made->targetGrade = grade;
        made->targetDuration = 20.0f;
        // Taken before the append, so it runs from 0 to 4/5 and the colour's alpha climbs from
        // 0.15 for the first stage to 0.55 for the fifth.
        const float share = float(stages.size()) / 5.0f;
        made->setBgColor(QColor::fromRgbF(0.137f, 0.639f, 0.651f, 0.15f + 0.5f * share));
        stages.append(made);
    }
    // Integer division holds a rate for three seconds. The peak of 180 is reached at second 300
    // and lasts to 302; the last recorded second, 539, gives 180 - 239 / 3 = 101.
    static int16_t rateAt(int s) { return int16_t(s <= 300 ? 80 + s / 3 : 180 - (s - 300) / 3); }
    void record()
    {
        files.setCurrentStressTest(test);
        for (int s = 0; s < kRecordedSeconds; ++s) {
            files.appendHR(rateAt(s));
            // The dip to 89 covers seconds 295 to 304, so the SpO2 event that addEvents() places
            // at second 300 agrees with the recorded values.
            files.appendSpO2(s >= 295 && s < 305 ? 89 : 97);
            const StressTestLevel* running = test->levelFor(float(s));
            files.appendTreanmillSpeed(running->targetSpeed(), running->targetGrade(), -1.0f, -1.0f);
        }
        files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
    }
    // Returns the record it was given, so that a caller can set the value special to its type in
    // the same statement. It fits types with both `second` and `test`; the ST episode has three
    // times of its own and is filled in by hand.
    template <typename Record>
    Record* at(Record* record, float second)
    {
        record->second = second;
        record->test = test;
        return record;
    }
    void addEvents()
    {
        STEvent* episode = Patient::createSTEvent();
        episode->startSecond = 220.0f;
        episode->atSecond = 250.0f;
        episode->stopSecond = 280.0f;
        episode->test = test;
        // Each row is second, systolic, diastolic. The middle one matches the BPEvent made below
        // at second 270 with the same systolic 200; that event is a record of its own and does not
        // count among the three BPResult markers.
        const float pressures[][3] = {{90, 140, 85}, {270, 200, 95}, {420, 150, 80}};
        for (const auto& [second, systolic, diastolic] : pressures) {
            BPResult* result = at(Patient::createBPResult(), second);
            result->systolic = systolic;
            result->diastolic = diastolic;
        }
        at(Patient::createBPEvent(), 270.0f)->systolic = 200.0f;
        at(Patient::createSpo2Event(), 300.0f)->spo2 = 89.0f;
        at(Patient::createManualEvent(), 350.0f)->symptom = QStringLiteral("Dyspnoea");
        // Tied to the test from the other side, through test->maxHREvent, so it does not go
        // through at(). Its second and rate repeat the peak of rateAt().
        MaxHREvent* maximum = Patient::createMaxHREvent();
        maximum->second = 300.0f;
        maximum->hr = 180.0f;
        test->maxHREvent = maximum;
    }

    // The bar keeps the addresses of `host` and `files`. Members are destroyed in reverse order,
    // so `bar` has to stay declared after both.
    test::NotingHost host;
    NSStressTestDataManager files;
    StressTest* test = nullptr;
    QList<StressTestLevel*> stages;
    std::unique_ptr<UIMainProgressView> bar;
};

TEST_F(RecordedTest, LaysOutEveryPhaseAndStageOnOneScale)
{
    bar->setCurrentStressTest(test);
    // About 1.57 points a second. The stage terms are performed plus left-over time: Stress 2
    // counts 120 + 60, Stress 3 only its 30, Recovery 2 90 + 30.
    const double perSecond = kWidth / 1020.0; // 360 pre-test + 180 + 180 + 30 + 150 + 120
    EXPECT_NEAR(bar->widthPerSecond(), perSecond, 1e-5);
    EXPECT_NEAR(bar->zeroSecondX(), 360 * perSecond, 0.01);

    const QList<UIStaticLevelCellView*> phases = bar->pretestBlocks();
    ASSERT_EQ(phases.size(), 3);
    const QList<UILevelCellView*> blocks = bar->stageBlocks();
    ASSERT_EQ(blocks.size(), 5);
    // Start and length of each stage in seconds from the left end of the bar, so the first begins
    // after the 360 s of pre-test phases. Each start is the previous start plus the previous
    // length, as in 720 + 30 = 750.
    const struct
    {
        double x;
        double seconds;
    } expected[] = {{360, 180}, {540, 180}, {720, 30}, {750, 150}, {900, 120}};
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(blocks[i]->sLevel()->name().toStdString());
        EXPECT_NEAR(blocks[i]->x(), expected[i].x * perSecond, 1.0);
        EXPECT_NEAR(blocks[i]->width(), expected[i].seconds * perSecond, 1.0);
    }
    EXPECT_NEAR(blocks.last()->geometry().right() + 1, kWidth, 1.0) << "the test fills the bar";
    EXPECT_NEAR(blocks[1]->spaceView()->width(), 60 * perSecond, 1.0) << "Stress 2 left 60 s";
    EXPECT_EQ(blocks[2]->spaceView()->width(), blocks[2]->width()) << "Stress 3 never ran";
    EXPECT_TRUE(blocks[0]->gradualBg() == false && blocks[1]->gradualBg() == false);

    EXPECT_EQ(bar->existHeartRatesArray().size(), std::size_t(kRecordedSeconds));
    EXPECT_EQ(bar->markers(ProgressMarker::Kind::BPResult).size(), 3);
    const ProgressMarker* st = bar->markers(ProgressMarker::Kind::STEvent).first();
    // QRect::center() works with an inclusive right edge in whole pixels, and the half pixel makes
    // up for that. The marker belongs at the episode's atSecond, 250, not at its start or stop.
    EXPECT_NEAR(st->geometry().center().x() + 0.5, bar->xOfSecond(250), 1.0);
    EXPECT_NEAR(bar->maxHREventView()->x(), bar->xOfSecond(300), 1.0);
    // Minutes stand under the exercise part only: 0:00 to 10:00 of its 660 s.
    EXPECT_EQ(bar->timeLabels().firstKey(), 0);
    EXPECT_EQ(bar->timeLabels().lastKey(), 600);
    EXPECT_NEAR(bar->timeLabels().value(60)->geometry().center().x(), bar->xOfSecond(60), 2.0);

    // The bar with its unit column, as the top panel shows it.
    // The column's scale lines up with a bar placed 166 design points down, as in the top panel.
    QWidget panel;
    panel.resize(int(kWidth + 60), int(166 * kScale + kHeight + 30));
    panel.setAutoFillBackground(true);
    panel.setPalette(QPalette(Qt::white));
    // Declared after `panel`, so it is destroyed first and leaves its parent's child list. In the
    // opposite order the panel would delete an object that lives on the stack.
    UILeftUnitView column(QRectF(0, 0, 48, 806 * kScale), kScale, &panel);
    UIMainProgressView* shown = bar.release(); // the panel owns it from here
    shown->setParent(&panel);
    shown->move(54, int(166 * kScale));
    shown->currentHRView()->setShowingHR(180);
    panel.show();
    const QImage image = panel.grab().toImage();
    EXPECT_TRUE(test::saveArtefact(image, QStringLiteral("RecordedTest")));
    // The finished Stress 1 block keeps its own colour where no curve crosses it.
    const QColor stress1 = image.pixelColor(54 + int(blocks[0]->x() + 5), int(166 * kScale + kHeight / 2));
    // White is the panel's own background, so this fails if the block was not painted. The sample
    // point adds the bar's offset in the panel, because a block's x is relative to the bar.
    EXPECT_NE(stress1, QColor(Qt::white));
}

TEST_F(RecordedTest, ReviewWindowSpansTheRecordedSeconds)
{
    test::NotingReviewWindow window;
    window.bar = bar.get();
    // Set before the window is attached; the next check expects the window to have received the
    // length at that moment.
    bar->setReview_duration(10.0f);
    bar->setReviewWindow(&window);
    EXPECT_EQ(window.reviewDuration, 10.0f);
    std::vector<std::pair<float, float>> shown;
    bar->setShow_review_handler([&](float from, float to) { shown.emplace_back(from, to); });
    bool closed = false;
    bar->setClose_review_handler([&] { closed = true; });

    bar->setCurrentStressTest(test);
    EXPECT_EQ(window.frame, QRectF(bar->zeroSecondX(), 0, kWidth - bar->zeroSecondX(), kHeight));
    bar->showingFrom(0.0f);
    UILevelCellView* recovery1 = bar->stageBlocks()[3];
    // The middle of Recovery 1 lies at 180 + 180 + 30 + 75 = 465 s on the laid-out axis, but at
    // 180 + 120 + 0 + 75 = 375 s in the recording. The review must use the second figure, or it
    // would show ECG from the wrong place.
    recovery1->pressAction(recovery1->width() / 2.0);
    EXPECT_EQ(window.cursor, ProgressReviewWindow::kFinishedTest);
    bar->moveReviewECG(1.0f);
    bar->moveReviewECG(-1.0f);
    // Recorded seconds: Recovery 1 begins after 180 + 120 performed.
    const std::vector<float> seconds = {0.0f, 375.0f, 376.0f, 375.0f};
    ASSERT_EQ(window.shown.size(), seconds.size());
    for (std::size_t i = 0; i < seconds.size(); ++i)
        EXPECT_NEAR(window.shown[i], seconds[i], 1.0f);
    EXPECT_TRUE(bar->reviewingInRecording());
    // The 10-s window is centred on second 375, so it ends 5 s later.
    EXPECT_NEAR(shown.back().second, 380.0f, 1.0f);
    bar->reviewClosed();
    EXPECT_FALSE(bar->reviewingInRecording());
    EXPECT_TRUE(closed);

    // A pre-test phase shows its own ECG, with its block and cursor kind.
    std::vector<float> pretestShown;
    bar->setShow_staticECG_review_handler(
        [&](UIStaticLevelCellView*, float from, float) { pretestShown.push_back(from); });
    UIStaticLevelCellView* breathing = bar->pretestBlocks()[1];
    // The order matters: a press on the resting phase leaves the cursor kind as it was, so the
    // last row expects the kind set by the warm-up row before it.
    const struct
    {
        UIStaticLevelCellView* block;
        ProgressReviewWindow::CursorType cursor;
    } phases[] = {{breathing, ProgressReviewWindow::kDeepBreathing},
                  {bar->pretestBlocks()[2], ProgressReviewWindow::kWarmUp},
                  {bar->pretestBlocks()[0], ProgressReviewWindow::kWarmUp}}; // resting keeps the kind
    for (const auto& phase : phases) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(phase.block->width() / 2.0, 10), QPointF(),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(phase.block, &press);
        EXPECT_EQ(window.shownBlock, phase.block);
        EXPECT_EQ(window.cursor, phase.cursor);
    }
    // Each of the three presses added one entry, so the third from the end belongs to the
    // deep-breathing phase. Its handler then got a span starting 5 s earlier, at 25.
    EXPECT_NEAR(window.shown[window.shown.size() - 3], 30.0f, 1.0f) << "the middle of the 60-s deep breathing";
    ASSERT_EQ(pretestShown.size(), 3u) << "passed on to the pre-test handler";
    EXPECT_NEAR(pretestShown[0], 25.0f, 1.0f);
    // The last press showed the resting phase, so finding `breathing` here proves that the block
    // passed in decides which phase is moved.
    bar->moveReviewStaticECG(1.0f, breathing);
    EXPECT_EQ(window.shownBlock, breathing);
}

class LiveRescale : public test::ProgressBar
{
};

TEST_F(LiveRescale, BlocksEndAtTheBarsEndAfterAJumpIntoRecovery)
{
    bar->setCurrentStressTest(test);
    startExercise();
    stress1->duration_real = 30.0f;
    appendSeconds(30);
    bar->emergencyStop();
    // Recovery runs 10 of its 150 planned seconds.
    recovery->duration_real = 10.0f;
    appendSeconds(10);
    bar->reDrawLevelsViewWithAnimated(false);
    // A stage that is over counts what it performed (30), one passed over counts 0, and the
    // running one counts its plan (150) for as long as it has not overrun it.
    const double perSecond = kBarWidth / (180.0 + 30.0 + 0.0 + 150.0);
    EXPECT_NEAR(bar->widthPerSecond(), perSecond, 1e-5);
    const QList<UILevelCellView*> blocks = bar->stageBlocks();
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_NEAR(blocks[0]->width(), 30 * perSecond, 1.0);
    EXPECT_EQ(blocks[1]->width(), 0) << "Stress 2 was passed over";
    EXPECT_NEAR(blocks[2]->width(), 150 * perSecond, 1.0) << "the running stage keeps its plan";
    EXPECT_NEAR(blocks[2]->geometry().right() + 1, kBarWidth, 1.0);
    // The exercise part is now 30 + 0 + 150 = 180 s long, and its end still carries a label.
    EXPECT_EQ(bar->timeLabels().lastKey(), 180) << "minutes beyond the new end are gone";
}

TEST_F(LiveRescale, OverrunningStageShrinksTheScale)
{
    bar->setCurrentStressTest(test);
    startExercise();
    stress1->duration_real = 200.0f; // 20 s past its plan
    appendSeconds(200);
    // Added while the old scale is in force, so the marker has to be moved by the redraw to match
    // xOfSecond() afterwards.
    const SpO2Event* low = bar->addAutoSpO2EventAction(88.0f);
    const float before = bar->widthPerSecond();
    bar->reDrawLevelsViewWithAnimated(false);
    EXPECT_LT(bar->widthPerSecond(), before);
    // The overrun stage counts its real 200 s instead of the planned 180, which raises the total
    // from 690 to 710 s.
    EXPECT_NEAR(bar->widthPerSecond(), kBarWidth / (180.0 + 200 + 180 + 150), 1e-5);
    EXPECT_NEAR(bar->markers(ProgressMarker::Kind::SpO2Event).first()->geometry().center().x() + 0.5,
                bar->xOfSecond(low->second()), 1.0);
    EXPECT_NEAR(bar->stageBlocks().last()->geometry().right() + 1, kBarWidth, 1.0);
}

} // namespace
} // namespace corvana
