/*
 * Checks the tabular summary of a recorded stress test: which rows it gathers, their order and
 * texts, how they are spread over printed pages, and how an event is removed. The tests first add
 * records to the fixture's test and then bind a view, which offers them as items() for the screen
 * table and printedItems() for the pages. TabularRowTexts gives a record's texts in a page and a
 * screen form. A confirmed removal goes from the cell through a question to the store, after which
 * the rows are rebuilt and eventRemoved is emitted.
 */
#include "app/report/PageText.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/TabularSummaryPage.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportTabularSummeryHeaderView.h"
#include "app/report/UIReportTabularSummeryTableViewCell.h"
#include "app/report/UIReportTabularSummeryView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedTestFixture.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

namespace corvana {
namespace {

using test::countColor;

constexpr float kScale = 0.5f;
// The full count of one landscape page, so one row more starts a second page.
constexpr int kLandscapeRows = 26;

class Tabular : public test::RecordedTest
{
protected:
    // Builds a view on the fixture's files and test. Records are added before the call, so that
    // the bound view lists them.
    std::unique_ptr<UIReportTabularSummeryView> bound()
    {
        auto view = std::make_unique<UIReportTabularSummeryView>(QRectF(0, 0, 2560, 1400), &files, kScale);
        view->setTest(test_);
        return view;
    }
    // An empty landscape sheet with the test's page header, onto which a view draws its rows. The
    // size is in millimetres.
    QImage sheet() const
    {
        return UIReportBaseObject::buildBaseImage(UIReportBaseObject::PageHeader::fromTest(*test_),
                                                  QStringLiteral("Cardiology"), QSizeF(289.01025, 191.97357));
    }
    // Compares addresses without reading the record, so it can still be asked about an event that
    // has been removed. The cast just matches the list's element type.
    static int occurrences(const QList<StoredObject*>& items, const StoredObject* item)
    {
        return int(items.count(const_cast<StoredObject*>(item)));
    }
    // Finds the row of an event or a phase, or gives null when it has none. The item must not be
    // null: a phase's cell has a null event() and would match. Look the cell up again after a
    // removal, since the rows are rebuilt.
    static UIReportTabularSummeryTableViewCell* cellOf(const UIReportTabularSummeryView& view, const StoredObject* item)
    {
        for (UIReportTabularSummeryTableViewCell* cell : view.cells())
            if (cell->event() == item || cell->level() == item)
                return cell;
        return nullptr;
    }
    // Until the test holds `rows` rows: manual marks every second from 1 s.
    void fillUpTo(int rows)
    {
        // The count is gathered afresh on each pass because it covers the stages and records
        // already there; with enough rows at the start nothing is added.
        for (int s = 1; UIReportTabularSummeryView::gatherItems(*test_).size() < rows; ++s)
            manual(float(s), QStringLiteral("Dyspnoea"));
    }
    // The texts as printed; screen() gives the same record as the table shows it. The two differ
    // in dashes, slashes and some wording.
    TabularRowTexts page(const StoredObject* item) const
    {
        return TabularRowTexts::of(item, *test_, files, 2, TabularRowTexts::Form::Page);
    }
    TabularRowTexts screen(const StoredObject* item) const
    {
        return TabularRowTexts::of(item, *test_, files, 2, TabularRowTexts::Form::Screen);
    }
};

struct PagesCase
{
    int rows;
    bool landscape;
    int pages;
};

// Names a failing case by rows and orientation in GoogleTest's messages.
void PrintTo(const PagesCase& c, std::ostream* os)
{
    *os << c.rows << (c.landscape ? " landscape" : " portrait");
}

class TabularPageCount : public ::testing::TestWithParam<PagesCase>
{
};

TEST_P(TabularPageCount, AsManyPagesAsTheRowsNeed)
{
    const PagesCase& c = GetParam();
    // The page count rounds up: 27 rows at 26 a page need two pages, and no rows need none.
    EXPECT_EQ(TabularSummaryPage::pageCount(c.rows, TabularSummaryPage::rowsPerPage(c.landscape)), c.pages);
}

// Each orientation is tried at its full page and one row beyond: 26 and 27 landscape, 38 and 39
// portrait.
INSTANTIATE_TEST_SUITE_P(Tabular, TabularPageCount,
                         ::testing::Values(PagesCase{0, true, 0}, PagesCase{1, true, 1}, PagesCase{26, true, 1},
                                           PagesCase{27, true, 2}, PagesCase{38, false, 1}, PagesCase{39, false, 2}),
                         [](const auto& info) {
                             return std::to_string(info.param.rows) + (info.param.landscape ? "_landscape" : "_portrait");
                         });

// However many events a test holds, the pages list every phase and the first events up to the
// limit, in time order; a last row says how many more there were. The screen lists them all.
TEST_F(Tabular, PrintedEventsStopAtTheirLimitAndTheLastRowSaysHowManyWereLeftOut)
{
    constexpr int kLimit = UIReportTabularSummeryView::kMaxPrintedEvents;
    // The remainder keeps the marks between 0 and 169 s; from the 171st mark on the seconds
    // repeat, so time alone does not settle their order.
    for (int i = 0; i < kLimit + 40; ++i)
        manual(float(i % 170), QStringLiteral("Dyspnoea"));
    const auto view = bound();
    const QList<StoredObject*> items = view->items();
    const QList<StoredObject*> printed = view->printedItems();
    QList<StoredObject*> phases;
    for (StoredObject* item : items)
        if (dynamic_cast<StaticLevel*>(item) || dynamic_cast<StressTestLevel*>(item))
            phases.append(item);
    // Whatever is neither a pre-test phase nor a stage counts as an event, and the limit applies
    // to these alone.
    const qsizetype events = items.size() - phases.size();
    ASSERT_GE(events, kLimit + 40);
    ASSERT_EQ(printed.size(), phases.size() + kLimit);
    for (StoredObject* phase : phases)
        EXPECT_TRUE(printed.contains(phase));
    // The earliest events: the last printed one comes no later than any left out.
    const StoredObject* lastPrinted = printed.last();
    // Where the printing stops. With every phase lying before this point, the printed rows are
    // simply the start of items().
    const qsizetype firstLeftOut = items.indexOf(lastPrinted) + 1;
    EXPECT_FALSE(printed.contains(items[firstLeftOut]));
    EXPECT_EQ(printed, items.mid(0, firstLeftOut)) << "every row up to the last printed event";

    const QSizeF paper = PrintPageSettings::current().paperMm;
    // Rows per page depend on the orientation, taken from the current page settings, and the
    // view's total has to agree with them.
    const int perPage = TabularSummaryPage::rowsPerPage(paper.width() > paper.height());
    // One row is added for the closing note, which can itself need a new page.
    EXPECT_EQ(view->totalPages(), TabularSummaryPage::pageCount(int(printed.size()) + 1, perPage));
    const QImage last = view->buildReportWithBaseImage(sheet(), view->totalPages(), view->totalPages(), view->totalPages());
    test::keepForLooking(last, QStringLiteral("tabular_last_page_events_left_out"));
    // The page's own texts, below the sheet's header.
    QStringList notes;
    // Reads the texts back from the image and drops those of the sheet's header, which lie above
    // the top of the content.
    for (const PageText::Item& item : PageText::of(last))
        if (item.rect.top() >= UIReportBaseObject::contentTop(QSizeF(last.size())))
            notes.append(item.text);
    EXPECT_EQ(notes, QStringList{QStringLiteral("… %1 more events not printed").arg(events - kLimit)});
}

// Marks at a stage's start, in the overrun of a stage that ran longer than planned and after
// the real end of a stage cut short: each listed once, in time order, after the row of the
// stage that ran through it.
TEST_F(Tabular, EveryEventIsListedOnceWhateverTheStagesRan)
{
    test_->myLevels().first()->duration = 50; // planned 50, ran 60
    // 55 s lies beyond the planned 50 but within the 60 the stage ran, so the mark still follows
    // the first stage.
    ManualEvent* overrun = manual(55, QStringLiteral("Overrun"));
    // The second stage starts at 60 s, and its row goes before a mark of the same second.
    ManualEvent* atStart = manual(60, QStringLiteral("At start"));
    // The second stage ended at 105 s, so 110 s falls into the recovery.
    ManualEvent* afterCut = manual(110, QStringLiteral("After cut"));
    STEvent* st = stEvent(100, QStringLiteral("ST episode"));
    const QList<StoredObject*> items = bound()->items();
    for (const StoredObject* event : std::initializer_list<const StoredObject*>{overrun, atStart, afterCut, st})
        EXPECT_EQ(occurrences(items, event), 1);
    const QList<StressTestLevel*> levels = test_->myLevels();
    // Comparing the whole list catches a wrong order as well as a row too many.
    const QList<StoredObject*> expected = {resting_, levels[0], overrun, levels[1], atStart, st, levels[2], afterCut};
    EXPECT_EQ(items, expected);
}

// Pre-test phases first in their own order, equal seconds in gathering order (a stage before
// the events of its first second), a row without a time last.
TEST_F(Tabular, SortingIsStableWithUnknownTimesLast)
{
    StaticLevel* breath = pretest(QStringLiteral("Breath"), 15);
    test_->deepbreathing = breath;
    StaticLevel* warm = pretest(QStringLiteral("Warm up"), 20);
    test_->warmup = warm;
    ManualEvent* atZero = manual(0, QStringLiteral("Start"));
    // NaN compares false with every number, so ordering by seconds alone would give the sort no
    // consistent order; such a row needs a rule of its own.
    BPResult* untimed = bp(std::numeric_limits<float>::quiet_NaN(), 140, 85);
    ManualEvent* first = manual(30, QStringLiteral("First"));
    STEvent* second = stEvent(30, QStringLiteral("Second"));
    const QList<StoredObject*> items = bound()->items();
    // Three pre-test phases, three stages and four events, the one without a time included.
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items.mid(0, 5), (QList<StoredObject*>{resting_, breath, warm, test_->myLevels().first(), atZero}));
    // Both are at 30 s; manual marks are gathered before ST events.
    EXPECT_LT(items.indexOf(first), items.indexOf(second));
    EXPECT_EQ(items.last(), untimed);
}

// A blood pressure measured where no heart rate was recorded: "-" and 80 /min on the page,
// nothing made up on screen; reading a row never changes the stored record.
TEST_F(Tabular, ABloodPressureRowWorksItsProductOutWithoutStoringIt)
{
    // No rate exists at this second, so the page multiplies by 80: 150 × 80 = 12000.
    BPResult* withoutRate = bp(test::RecordedTest::kNoHeartRate, 150, 90);
    BPResult* withRate = bp(30, 160, 95);
    // With no rate of its own the measurement takes the one recorded at its second, 30.
    withRate->heartRate = 0;
    const TabularRowTexts printed = page(withoutRate);
    EXPECT_EQ(printed.hr, QStringLiteral("-"));
    EXPECT_EQ(printed.rpp, QStringLiteral("12000"));
    EXPECT_EQ(printed.bp, QStringLiteral("150/90"));
    EXPECT_EQ(screen(withoutRate).rpp, QStringLiteral("0"));
    EXPECT_EQ(page(withRate).rpp, QString::number(160 * test::RecordedTest::hrAt(30)));

    auto view = bound();
    // Building a page reads the rows too; the zero rates must survive it, so a rate that was
    // looked up stays out of the record.
    view->buildReportWithBaseImage(sheet(), 1);
    EXPECT_EQ(withRate->heartRate(), 0.0f);
    EXPECT_EQ(withoutRate->heartRate(), 0.0f);
}

TEST_F(Tabular, RowsOfPhasesStagesAndEvents)
{
    const QList<StressTestLevel*> levels = test_->myLevels();
    // The resting phase carries no load, which the page writes as a dash and the screen as a
    // slash.
    const TabularRowTexts rest = page(resting_);
    EXPECT_EQ(rest.phase, QStringLiteral("PreTest"));
    EXPECT_EQ(rest.load, QStringLiteral("-"));
    EXPECT_EQ(rest.hr, QStringLiteral("72"));
    EXPECT_EQ(rest.bp, QStringLiteral("120/80"));
    EXPECT_EQ(screen(resting_).phase, QStringLiteral("Pretest"));
    EXPECT_EQ(screen(resting_).load, QStringLiteral("/"));

    const TabularRowTexts stage = page(levels[1]);
    // The phase name stands on the first stage of a phase: Bruce on stage 1, blank on stage 2,
    // Recovery on the third.
    EXPECT_EQ(stage.phase, QString());
    EXPECT_EQ(stage.stage, QStringLiteral("Stage 2"));
    EXPECT_EQ(stage.time, QStringLiteral("01:45"));
    EXPECT_EQ(stage.hr, QString::number(test::RecordedTest::hrAt(105)));
    // The stage ends at 105 s, so its load is that of second 104: 2 + 104 / 30 = 5.47, shown as
    // 5.5.
    EXPECT_EQ(stage.load, QString::asprintf("%.1f", 2.0 + 104 / 30.0));
    EXPECT_EQ(page(levels[0]).phase, QStringLiteral("Bruce"));
    EXPECT_EQ(page(levels[2]).phase, QStringLiteral("Recovery"));

    // Built by hand and tied to the test through its test field; the texts are read straight from
    // the record, so no view is needed.
    STTopEvent* top = Patient::createTopSTEvent();
    top->second = 80;
    top->type = 1;
    top->test = test_;
    EXPECT_EQ(page(top).comment, QStringLiteral("Max ST Depression"));
    // The tip gives the name on its first line and goes on below; a manual mark has no tip.
    EXPECT_TRUE(screen(top).tip.startsWith(QStringLiteral("Max ST Depression\n")));
    EXPECT_EQ(screen(manual(40, QStringLiteral("Chest pain"))).tip, QString());
}

// A stage ending where no heart rate was recorded shows 0 on screen, "-" printed; an event there
// shows "-" in both.
TEST_F(Tabular, AMissingHeartRateReadsZeroForAStageAndDashForAnEvent)
{
    // The stage's last second is the one without a heart rate.
    StressTestLevel* first = test_->myLevels().first();
    // Seconds count from 0, so a stage of kNoHeartRate + 1 seconds ends on kNoHeartRate itself.
    first->duration_real = float(test::RecordedTest::kNoHeartRate + 1);
    ManualEvent* mark = manual(test::RecordedTest::kNoHeartRate, QStringLiteral("Dizzy"));
    EXPECT_EQ(screen(first).hr, QStringLiteral("0"));
    EXPECT_EQ(page(first).hr, QStringLiteral("-"));
    EXPECT_EQ(screen(mark).hr, QStringLiteral("-"));
    EXPECT_EQ(page(mark).hr, QStringLiteral("-"));
}

// The warm-up row shows the load of its last second; the resting row none.
TEST_F(Tabular, TheWarmUpRowShowsItsLastLoad)
{
    constexpr int kWarmUpSeconds = 20;
    for (int s = 0; s < kWarmUpSeconds; ++s) {
        files.appendHR(90);
        files.appendSpO2(98);
        // The speed rises by 0.1 a second from 2.5, so the last one, at second 19, is 4.4; the
        // grade stays at 4.0.
        files.appendTreanmillSpeed(2.5f + float(s) / 10.0f, 4.0f, -1.0f, -1.0f);
    }
    // Closes the seconds appended so far as the warm-up, so it has to follow the loop.
    files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kWarmUp);
    StaticLevel* warm = pretest(QStringLiteral("Warm up"), kWarmUpSeconds);
    test_->warmup = warm;
    EXPECT_EQ(screen(warm).load, QStringLiteral("4.4"));
    EXPECT_EQ(screen(warm).grade, QStringLiteral("4.0"));
    // The printed row leaves the load out even though the screen shows it.
    EXPECT_EQ(page(warm).load, QStringLiteral("-"));
    EXPECT_EQ(screen(resting_).grade, QStringLiteral("/"));
}

TEST_F(Tabular, HeadingsFollowTheExerciseDevice)
{
    // Device 1 gives the treadmill headings; 2 and 0 both give load and RPM, so 0 goes with the
    // case that is no treadmill.
    for (const int64_t device : {1, 2, 0}) {
        test_->device_Type = device;
        auto view = bound();
        const UIReportTabularSummeryHeaderView* header = view->headerView();
        const bool treadmill = device == 1;
        EXPECT_EQ(header->speedOrLoadLabel()->text(), treadmill ? QStringLiteral("Speed") : QStringLiteral("Load"));
        EXPECT_EQ(header->speedOrLoadUnitLabel()->text(), treadmill ? QStringLiteral("km/h") : QStringLiteral("W"));
        EXPECT_EQ(header->slopeOrRPMLabel()->text(), treadmill ? QStringLiteral("Grade") : QStringLiteral("RPM"));
        EXPECT_EQ(header->slopeOrRPMUnitLabel()->text(), treadmill ? QStringLiteral("%") : QStringLiteral("/min"));
        EXPECT_EQ(header->stUnitLabel()->text(), QStringLiteral("V5 mm"));
    }
}

// 27 rows on landscape paper: the second page holds one unshaded row under the header.
TEST_F(Tabular, PagesOfTheRowsWithShadingFromEachPagesTop)
{
    fillUpTo(kLandscapeRows + 1);
    auto view = bound();
    ASSERT_EQ(view->items().size(), kLandscapeRows + 1);
    EXPECT_EQ(view->totalPages(), 2);
    const QImage first = view->buildReportWithBaseImage(sheet(), 1, 1, 2);
    const QImage second = view->buildReportWithBaseImage(sheet(), 2, 2, 2);
    test::keepForLooking(first, QStringLiteral("tabular_1"));
    test::keepForLooking(second, QStringLiteral("tabular_2"));
    const int top = int(UIReportBaseObject::contentTop(first.size()));
    const int w = first.width();
    // A strip 4 pixels high, starting 2 below the top of a row. The table head takes 100 pixels
    // and a row 70, so row 1 is sampled from top + 172.
    const auto band = [&](int row) { return QRect(w / 2, top + 100 + 70 * row + 2, w / 3, 4); };
    // The head has its own tint, looked for on both pages because it is repeated on the second.
    EXPECT_GT(countColor(first, QRect(w / 2, top + 2, w / 3, 4), 0xe4f4f4, 2), w / 4);
    EXPECT_EQ(countColor(first, band(0), 0xf0fafa, 2), 0);
    EXPECT_GT(countColor(first, band(1), 0xf0fafa, 2), w / 4);
    EXPECT_GT(countColor(second, QRect(w / 2, top + 2, w / 3, 4), 0xe4f4f4, 2), w / 4);
    EXPECT_EQ(countColor(second, band(0), 0xf0fafa, 2), 0);
    // Nothing is shaded where a second row would be, as this page holds just one.
    EXPECT_EQ(countColor(second, band(1), 0xf0fafa, 2), 0);
    // The table's frame ends under the one row.
    EXPECT_GT(countColor(second, QRect(0, top + 170 - 1, w, 3), 0xb3dcde, 40), w * 8 / 10);
}

TEST_F(Tabular, TheTableShadesItsRowsAndOffersRemovalForEventsOnly)
{
    ManualEvent* mark = manual(40, QStringLiteral("Chest pain"));
    auto view = bound();
    view->resize(2560, 1400);
    test::keepForLooking(view->grab().toImage(), QStringLiteral("tabular_table"));
    const QList<UIReportTabularSummeryTableViewCell*> cells = view->cells();
    ASSERT_EQ(cells.size(), view->items().size());
    // Shading alternates as on the pages, starting from a white first row.
    EXPECT_EQ(cells[0]->bgColor(), QColor(Qt::white));
    EXPECT_EQ(cells[1]->bgColor(), QColor(0xf0, 0xfa, 0xfa));
    // An offset of 60 at half scale, thus 30 pixels.
    EXPECT_EQ(cells[0]->bgView()->x(), int(60 * kScale));
    for (UIReportTabularSummeryTableViewCell* cell : cells) {
        // A phase keeps its button, but at opacity 0. Opacity alone would leave it clickable, so
        // mouse events have to pass through as well.
        const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(cell->removeButton()->graphicsEffect());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->opacity(), cell->event() ? 1.0 : 0.0);
        EXPECT_EQ(cell->removeButton()->testAttribute(Qt::WA_TransparentForMouseEvents), cell->event() == nullptr);
    }
    UIReportTabularSummeryTableViewCell* level = cellOf(*view, resting_);
    ASSERT_NE(level, nullptr);
    // Called directly, past the mouse block, the action on a phase still must raise no question.
    level->removeButtonAction();
    EXPECT_EQ(test::shownQuestion(), nullptr);
    ASSERT_NE(cellOf(*view, mark), nullptr);
    EXPECT_EQ(cellOf(*view, mark)->label(UIReportTabularSummeryTableViewCell::Common)->text(), QStringLiteral("Chest pain"));
}

struct RemovalCase
{
    // Selects the kind of record in made() and stored() as well as naming the case; a label that
    // matches neither comparison there is treated as a blood pressure.
    const char* label;
    const char* title;
    const char* message;
};

void PrintTo(const RemovalCase& c, std::ostream* os)
{
    *os << c.label;
}

class TabularRemoval : public Tabular, public ::testing::WithParamInterface<RemovalCase>
{
protected:
    StoredObject* made()
    {
        const QString kind = QString::fromLatin1(GetParam().label);
        if (kind == QLatin1String("manual"))
            return manual(40, QStringLiteral("Chest pain"));
        if (kind == QLatin1String("maxhr")) {
            MaxHREvent* event = Patient::createMaxHREvent();
            event->second = 140;
            event->hr = 150;
            event->test = test_;
            // The link is set from the test's side too, which is where stored() looks for it.
            test_->maxHREvent = event;
            return event;
        }
        return bp(50, 170, 95);
    }
    // Records of the kind the test holds in the store.
    static qsizetype stored(const StressTest& test, const QString& kind)
    {
        // Counts in the test passed in, so the same code serves the fixture's test and the one
        // loaded after the restart.
        if (kind == QLatin1String("manual"))
            return test.myManualevents().size();
        if (kind == QLatin1String("maxhr"))
            return test.maxHREvent() ? 1 : 0;
        return test.myBPs().size();
    }
};

// Cancel keeps everything; Remove deletes the record from the store and its row from the table
// and from the pages built afterwards.
TEST_P(TabularRemoval, ConfirmedRemovalDeletesTheEventAndItsRow)
{
    // Made before the filling, so it is one of the 27 rows and its removal leaves 26, which fit on
    // one page.
    StoredObject* event = made();
    fillUpTo(kLandscapeRows + 1);
    ASSERT_TRUE(test_->save());
    auto view = bound();
    QSignalSpy removed(view.get(), &UIReportTabularSummeryView::eventRemoved);
    ASSERT_EQ(view->totalPages(), 2);
    const QString key = test_->URI();
    const QString kind = QString::fromLatin1(GetParam().label);
    // The filling adds manual marks too, so the manual case starts with many; the check at the end
    // is for one fewer, not for none.
    const qsizetype before = stored(*test_, kind);

    cellOf(*view, event)->removeButtonAction();
    QMessageBox* question = test::shownQuestion(QString::fromLatin1(GetParam().title));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QString::fromLatin1(GetParam().message));
    ASSERT_TRUE(test::answerQuestion(QStringLiteral("Cancel")));
    EXPECT_EQ(occurrences(view->items(), event), 1);
    EXPECT_EQ(removed.count(), 0);

    cellOf(*view, event)->removeButtonAction();
    ASSERT_TRUE(test::answerQuestion(QStringLiteral("Remove")));
    // From here on the event serves as an address only, as its record has been deleted.
    EXPECT_EQ(occurrences(view->items(), event), 0);
    EXPECT_EQ(view->items().size(), kLandscapeRows);
    EXPECT_EQ(view->totalPages(), 1);
    EXPECT_EQ(removed.count(), 1);
    // No save() follows the removal here, so the count after loading shows that confirming wrote
    // to the store by itself.
    restart();
    const StressTest* again = Patient::stressTestFrom(key);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(stored(*again, kind), before - 1);
}

// The blood pressure asks its question in the title, unlike the other two kinds, which name the
// event there.
INSTANTIATE_TEST_SUITE_P(
    Tabular, TabularRemoval,
    ::testing::Values(RemovalCase{"manual", "Manual Event", "Are you sure remove this Manual Event?"},
                      RemovalCase{"maxhr", "Max HR", "Are you sure remove Max HR?"},
                      RemovalCase{"bpresult", "Do you want to remove this event?", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// The high-pressure event stood for the measurement next to it; once the event is gone the
// measurement is listed again, and the views built from the events hear of the change.
TEST_F(Tabular, RemovingAnEventRebuildsTheRowsFromTheStore)
{
    // Measured at 90.4 s with the same pressures as the event at 90 s, so the event's row stands
    // for both.
    BPResult* measured = bp(90.4f, 210, 100);
    BPEvent* high = bpEvent(90, 210, 100);
    auto view = bound();
    QSignalSpy removed(view.get(), &UIReportTabularSummeryView::eventRemoved);
    EXPECT_EQ(occurrences(view->items(), measured), 0);
    cellOf(*view, high)->removeButtonAction();
    ASSERT_TRUE(test::answerQuestion(QStringLiteral("Remove")));
    EXPECT_EQ(occurrences(view->items(), measured), 1);
    // The rows agree in number with a fresh gathering from the test, so they were rebuilt and not
    // merely shortened by one.
    EXPECT_EQ(view->items().size(), UIReportTabularSummeryView::gatherItems(*test_).size());
    EXPECT_EQ(removed.count(), 1);
}

} // namespace
} // namespace corvana
