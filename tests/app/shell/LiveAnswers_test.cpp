// The live screen does what its words say, with real clicks on the real main screen while a
// test runs on the demo ECG.
#include "app/monitor/EventPagePrinter.h"
#include "app/monitor/UIBottomView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIManualEventViewController.h"
#include "app/records/ManualEvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/PageText.h"
#include "app/report/PrintPageSettings.h"
#include "ecgtools/controls/UIStandardSelectViewController.h"
#include "ecgtools/realtime/NSECGLinesView.h"
#include "ecgtools/realtime/UIECGRecordingView.h"
#include "ecgtools/review/zkECGPath.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/shell/LiveAnswersFixture.h"
#include "tests/support/KeptPrintService.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace corvana::test {

namespace {

// First and second presses tried before a slow machine fails the case.
constexpr int kPressPairs = 5;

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
// while it shows stops, however quick or slow. The gap is timed from the first press's handling;
// a loaded machine may come back to the test only after the hint is gone, and then the pair is
// pressed anew: the case fails only on a second press made while the hint showed.
TEST_P(LiveAnswers, StopObeysASecondPressWhileItsHintShows)
{
    const StopCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    StressTest* test = main->currentTest();
    ASSERT_NE(test, nullptr);
    test->myLevels().first()->duration = kOpenStageSeconds;
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 1; }, kWaitMs));
    DoubleTapButton* stop = stopButton();
    ASSERT_NE(stop, nullptr);

    std::vector<qint64> lateGaps;
    for (int pair = 0; pair < kPressPairs; ++pair) {
        ASSERT_TRUE(waitUntil([&] { return !stop->armed(); }, kWaitMs));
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
        ASSERT_TRUE(waitUntil([&] { return sinceFirst.elapsed() >= *c.gapMs; }, kWaitMs));
        // Nothing runs between this look and the press: it lands on what the look saw.
        const qint64 gap = sinceFirst.elapsed();
        if (!stop->armed()) {
            lateGaps.push_back(gap);
            continue;
        }
        EXPECT_TRUE(stop->hint()->isVisible());
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return stopped(); }, kWaitMs))
            << "a second press " << gap << " ms after the first; the test runs on in stage "
            << (currentStage() ? currentStage()->name().toStdString() : "none");
        EXPECT_FALSE(stop->hint()->isVisible());
        return;
    }
    FAIL() << "the machine came back to the test only after the hint had gone, each time: "
           << ::testing::PrintToString(lateGaps) << " ms after the first press";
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
    main->currentTest()->myLevels().first()->duration = kOpenStageSeconds;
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

// The live screen with a print service that keeps each page it gets.
class PrintingLiveAnswers : public LiveAnswers
{
public:
    using LiveAnswers::LiveAnswers;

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

class MarkPrintIsWhatThePopoverHolds : public PrintingLiveAnswers
{
public:
    using PrintingLiveAnswers::PrintingLiveAnswers;
    void TestBody() override;
};

// The mark pop-over's Print keeps what was picked and typed, as Save does, and prints it: the
// page's caption gives the symptom and the note.
void MarkPrintIsWhatThePopoverHolds::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(startPrintService());
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    StressTest* test = main->currentTest();
    test->myLevels().first()->duration = kOpenStageSeconds;
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 2; }, kWaitMs));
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

constexpr QRgb kTraceInk = qRgb(0x1f, 0x3b, 0x4d);

struct MarkCase
{
    const char* name;
    float secondsIntoStage;
};

constexpr MarkCase kMarks[] = {{"early", 2.0f}, {"later", 8.0f}};

class MarkPageShowsTheMarkedSeconds : public PrintingLiveAnswers
{
public:
    void TestBody() override;

protected:
    // A mark made and printed with the pop-over's own buttons; the page the service got.
    QImage markAndPrint(const MarkCase& c)
    {
        const qsizetype before = pages.size();
        click(main->live().left().addEventButton());
        auto* mark = waitForVisible<UIManualEventViewController>(kWaitMs);
        if (!mark) {
            ADD_FAILURE() << c.name << ": the mark pop-over; alert: " << visibleAlert().toStdString();
            return {};
        }
        click(mark->printButton());
        if (!waitUntil([&] { return pages.size() > before; }, kLongWaitMs)) {
            ADD_FAILURE() << c.name << ": no page reached the print service";
            return {};
        }
        return QImage(pages.last());
    }

    // The ergometer's power the record step of the second kept, in the running test's files or
    // the finished one's; -1 where none is recorded.
    float recordedPower(float second, int type = NSStressTestDataManager::kWorking) const
    {
        const std::optional<NSSpeedObject> values = main->live().bar().recordings().loadSpeedFor(second, type);
        return values ? values->power : -1.0f;
    }
};

QStringList textsOf(const QImage& page)
{
    QStringList texts;
    for (const PageText::Item& item : PageText::of(page))
        texts << item.text;
    return texts;
}

// A page's texts but its heart rate and SpO2: the mark's own second of those may not be
// measured yet when the page prints.
QString heldAtTheMark(const QStringList& texts)
{
    QStringList held;
    for (const QString& text : texts)
        if (!text.startsWith(QLatin1String("HR:")) && !text.startsWith(QLatin1String("SpO2:")))
            held << text;
    return held.join(u'|');
}

// Rows of leads in each layout, the rhythm lead's included.
int leadRows(int64_t layout)
{
    return layout == PrintPageSettings::kLayout6x2 ? 7 : layout == PrintPageSettings::kLayout3x4 ? 4 : 12;
}

// The trace's ink in each row of leads of an event page, in a stretch past the first column's
// lead names: the seconds before the mark.
std::vector<int> rowInk(const QImage& page, int64_t layout)
{
    const qreal top = EventPagePrinter::bandHeight(page.size());
    const int height = EventPagePrinter::eventImageSize(page.size()).height();
    const float spacing = NSMarkerReport::rowSpacing(layout, height);
    std::vector<int> ink;
    for (int row = 0; row < leadRows(layout); ++row) {
        const qreal baseline = top + NSMarkerReport::kZeroY + (row + zkECGPath::kRowBaseline) * spacing;
        const QRect cell(QPoint(page.width() * 3 / 10, int(baseline - spacing / 2)),
                         QPoint(page.width() * 9 / 20, int(baseline + spacing / 2)));
        ink.push_back(countColor(page, cell, kTraceInk));
    }
    return ink;
}

// A mark early in a stage and one later: the page shows the seconds before the mark in every
// lead and the load of the stage at the mark, as the report's page of the same mark does.
void MarkPageShowsTheMarkedSeconds::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(startPrintService());
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    StressTest* test = main->currentTest();
    ASSERT_NE(test, nullptr);
    ASSERT_GE(test->myLevels().size(), 2);
    StressTestLevel* stage = test->myLevels()[1];
    stage->duration = kOpenStageSeconds;
    ASSERT_TRUE(driver->startExercise());

    std::vector<QImage> printed;
    std::vector<ManualEvent*> marks;
    for (const MarkCase& c : kMarks) {
        // The ergometer answers a stage's load when it can, on a loaded machine seconds into the
        // stage: the mark comes once a step recorded the load it answered.
        ASSERT_TRUE(waitUntil([&] {
            return float(recordedSeconds()) >= stage->beginSecond() + c.secondsIntoStage
                && recordedPower(float(recordedSeconds()) - 1.0f) == stage->targetPower();
        })) << c.name << ": the test did not reach the mark's second with the stage's load recorded";
        printed.push_back(markAndPrint(c));
        ASSERT_FALSE(printed.back().isNull()) << c.name;
        ASSERT_FALSE(test->myManualevents().isEmpty());
        marks.push_back(test->myManualevents().last());
        keepForLooking(printed.back(), QStringLiteral("live_answers_mark_%1").arg(QLatin1String(c.name)));
    }
    ASSERT_TRUE(driver->endTest(kWaitMs));

    for (std::size_t i = 0; i < printed.size(); ++i) {
        const char* name = kMarks[i].name;
        const QStringList texts = textsOf(printed[i]);
        // The record of the mark's own step, which the wait saw at the stage's load.
        const float power = recordedPower(marks[i]->second(), NSStressTestDataManager::kRunning);
        EXPECT_EQ(power, stage->targetPower()) << name << ": the step of the mark at " << marks[i]->second() << " s";
        EXPECT_TRUE(texts.contains(QString::asprintf("Power: %.0f W", double(power))))
            << name << ": the step of the mark at " << marks[i]->second() << " s recorded " << power
            << " W; the page: " << texts.join(u'|').toStdString();
        const std::vector<int> ink = rowInk(printed[i], PrintPageSettings::current().layout);
        for (std::size_t row = 0; row < ink.size(); ++row)
            EXPECT_GT(ink[row], 0) << name << ": no trace in lead row " << row;

        const QImage report = EventPagePrinter::page(*test, main->live().bar().recordings(),
                                                     NSStressTestDataManager::kRunning, *marks[i]);
        ASSERT_FALSE(report.isNull()) << name << ": the report's page of the mark";
        keepForLooking(report, QStringLiteral("live_answers_mark_%1_report").arg(QLatin1String(name)));
        EXPECT_EQ(heldAtTheMark(texts).toStdString(), heldAtTheMark(textsOf(report)).toStdString())
            << name << ": the printed values are not the report's";
    }
}

const bool kMarkPage = onTheScreen<MarkPageShowsTheMarkedSeconds>("MarkPageShowsTheMarkedSeconds", __FILE__, __LINE__);

} // namespace

} // namespace corvana::test
