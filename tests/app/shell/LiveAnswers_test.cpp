// The live screen does what its words say, with real clicks on the real main screen while a
// test runs on the demo ECG.
#include "app/monitor/UIBottomView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIManualEventViewController.h"
#include "app/records/ManualEvent.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/report/PageText.h"
#include "ecgtools/controls/UIStandardSelectViewController.h"
#include "ecgtools/realtime/NSECGLinesView.h"
#include "ecgtools/realtime/UIECGRecordingView.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/shell/LiveAnswersFixture.h"
#include "tests/support/KeptPrintService.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

namespace corvana::test {

namespace {

// Long enough that no stage runs out while the test presses STOP.
constexpr float kFirstStageSeconds = 120.0f;

struct StopCase
{
    const char* name;
    // Between the first press and the second; none for a press alone.
    std::optional<int> gapMs;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

namespace presses {

class LiveAnswers : public test::LiveAnswers, public ::testing::WithParamInterface<StopCase>
{
};

// One press sends nothing: it shows "Press STOP again ..." for about 3 s, and a second press
// while it shows stops, however quick or slow.
TEST_P(LiveAnswers, StopObeysASecondPressWhileItsHintShows)
{
    const StopCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    StressTest* test = main->currentTest();
    ASSERT_NE(test, nullptr);
    test->myLevels().first()->duration = kFirstStageSeconds;
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 1; }, kWaitMs));
    DoubleTapButton* stop = stopButton();
    ASSERT_NE(stop, nullptr);

    QTest::mouseClick(stop, Qt::LeftButton);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    EXPECT_TRUE(stop->hint()->isVisible()) << "the hint shows at the first press";
    EXPECT_FALSE(stopped()) << "one press sends nothing";

    if (!c.gapMs) {
        ASSERT_TRUE(waitUntil([&] { return !stop->armed(); }, kWaitMs));
        EXPECT_GE(sinceFirst.elapsed(), 2500) << "the hint stays long enough to be read";
        EXPECT_FALSE(stop->hint()->isVisible());
        EXPECT_FALSE(stopped());
        EXPECT_EQ(currentStage(), test->myLevels().first());
        return;
    }
    QTest::qWait(*c.gapMs);
    ASSERT_TRUE(stop->armed()) << "armed still after " << sinceFirst.elapsed() << " ms";
    EXPECT_TRUE(stop->hint()->isVisible());
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return stopped(); }, kWaitMs))
        << "the test runs on in stage " << (currentStage() ? currentStage()->name().toStdString() : "none");
    EXPECT_FALSE(stop->hint()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Presses, LiveAnswers,
                         ::testing::Values(StopCase{"quick", 200}, StopCase{"afterReadingTheHint", 800},
                                           StopCase{"slow", 2500}, StopCase{"alone", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace presses

namespace {

// The trace the sweep holds: its dark pixels, the rows painted without their pulse strips.
int sweepInk(const UIECGRecordingView& sweep)
{
    int ink = 0;
    for (int i = 0; i < UIECGRecordingView::kRowCount; ++i) {
        NSECGLinesView* row = sweep.row(i);
        if (!row->isVisible() || row->width() <= 0 || row->height() <= 0)
            continue;
        QImage picture(row->size(), QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        row->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qAlpha(pixel) > 128 && qGray(pixel) < 100)
                    ++ink;
            }
    }
    return ink;
}

class NothingOfAFinishedTestStays : public LiveAnswers
{
public:
    using LiveAnswers::LiveAnswers;
    void TestBody() override;
};

// Home after a finished test: the amplifier is stopped, so the sweep shows no trace under HR
// "--" (a held trace would look live); the next test starts without the first one's print note.
void NothingOfAFinishedTestStays::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    UIECGRecordingView& sweep = *main->live().bottom().recordingECGView();
    QLabel* note = main->live().bottom().printNoteLabel();
    ASSERT_TRUE(waitUntil([&] { return sweepInk(sweep) > 0; }, kWaitMs)) << "the resting ECG sweeps";
    Patient* patient = main->currentTest()->patient();
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 2; }, kWaitMs));
    click(main->live().left().autoPrintButton());
    ASSERT_TRUE(waitUntil([&] { return !note->text().isEmpty(); }, kWaitMs)) << "the print says nothing";
    ASSERT_TRUE(driver->endTest(kWaitMs));

    click(main->live().left().homeButton());
    ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kHome; }, kWaitMs));
    EXPECT_EQ(main->live().left().heartValueLabel()->text(), QStringLiteral("--"));
    EXPECT_EQ(sweepInk(sweep), 0) << "the finished test's ECG stays on the home screen";
    saveScreenshot(main, QStringLiteral("live_answers_home_%1").arg(screenWidth));

    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    ASSERT_TRUE(driver->pickProtocol(kShort));
    ASSERT_TRUE(driver->startResting());
    EXPECT_EQ(note->text().toStdString(), "") << "the first test's print note on the next test";
    EXPECT_TRUE(waitUntil([&] { return sweepInk(sweep) > 0; }, kWaitMs)) << "the next resting ECG sweeps";
}

const bool kNothingStays =
    onEachScreen<NothingOfAFinishedTestStays>("NothingOfAFinishedTestStays", __FILE__, __LINE__);

class MarkPrintIsWhatThePopoverHolds : public LiveAnswers
{
public:
    using LiveAnswers::LiveAnswers;
    void TestBody() override;

protected:
    void startPrintService()
    {
        service = keptPrintService(printed.path(), pages);
        ASSERT_NE(service, nullptr);
    }

    QTemporaryDir printed;
    std::unique_ptr<PrintService> service;
    QStringList pages;
};

// The mark pop-over's Print keeps what was picked and typed, as Save does, and prints it: the
// page's caption gives the symptom and the note.
void MarkPrintIsWhatThePopoverHolds::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(startPrintService());
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 2; }, kWaitMs));
    StressTest* test = main->currentTest();
    click(main->live().left().addEventButton());
    auto* mark = waitForVisible<UIManualEventViewController>(kWaitMs);
    ASSERT_NE(mark, nullptr) << "the mark pop-over; alert: " << visibleAlert().toStdString();

    click(mark->selectButton());
    auto* list = waitForVisible<UIStandardSelectViewController>(kWaitMs);
    ASSERT_NE(list, nullptr) << "the Symptom list";
    ASSERT_GT(list->tableView()->count(), 0);
    const QString symptom = list->tableView()->item(0)->text();
    clickRow(list->tableView(), 0);
    ASSERT_TRUE(waitUntil([] { return !visible<UIStandardSelectViewController>(); }, kWaitMs));
    const QString typed = QStringLiteral("Dizzy on the climb");
    click(mark->noteTextView());
    QTest::keyClicks(mark->noteTextView(), typed);
    click(mark->printButton());

    ASSERT_TRUE(waitUntil([&] { return !pages.isEmpty(); }, kLongWaitMs)) << "no page reached the print service";
    const QImage page(pages.first());
    keepForLooking(page, QStringLiteral("live_answers_mark_page_%1").arg(screenWidth));
    QStringList texts;
    for (const PageText::Item& item : PageText::of(page))
        texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Comment: ") + symptom)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Note: ") + typed)) << texts.join(u'|').toStdString();
    const QList<ManualEvent*> marks = test->myManualevents();
    const auto kept = std::find_if(marks.begin(), marks.end(), [&](const ManualEvent* m) { return m->note() == typed; });
    ASSERT_NE(kept, marks.end()) << "the printed mark was not kept with its note";
    EXPECT_EQ((*kept)->symptom(), symptom);
}

const bool kMarkPrint =
    onEachScreen<MarkPrintIsWhatThePopoverHolds>("MarkPrintIsWhatThePopoverHolds", __FILE__, __LINE__);

} // namespace

} // namespace corvana::test
