/*
 * Checks what the event, stage and Cycles pages of the report list and print, and how pages are
 * numbered, limited and sized. The fixture records a test without events, and a test body adds the
 * events or readings it needs at chosen seconds, so the expected texts and counts can be worked
 * out by hand. Views are given the test and the recording through setTest before they are asked
 * for entries or pages. What a page says is read back from the text items it carries for the PDF
 * and not from its pixels.
 */
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/StressTestPages.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/PageText.h"
#include "app/report/ReportDrawing.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportMarkView.h"
#include "app/report/UIReportSampleCardiacUpCellView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

const QSizeF kPortrait(191.97357, 289.01025);
const QSizeF kLandscape(289.01025, 191.97357);

class StageEventPages : public test::Records
{
protected:
    StressTest* recorded(test::RecordedShape shape)
    {
        // The shape is a copy, so the caller's stays as it was. Switching the recorded events off
        // leaves the test with just those the test body adds, on which the exact counts and
        // numbers below rest.
        shape.events = false;
        return test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    }
    // Works for types with `second` and `test` members, blood pressure readings included. STEvent
    // keeps its time in `atSecond` and is filled in by hand. The same pointer comes back, so the
    // call can be used inside an assignment.
    template <typename Event>
    Event* add(Event* event, StressTest* stress, float second)
    {
        event->second = second;
        event->test = stress;
        return event;
    }
    NSStressTestDataManager files;
};

TEST_F(StageEventPages, EventEntriesInPageOrder)
{
    StressTest* stress = recorded({10, 0, 0, {60}, false, 1, false});
    // Added out of page order on purpose.
    MaxHREvent* maximum = add(Patient::createMaxHREvent(), stress, 50);
    stress->maxHREvent = maximum;
    STEvent* st = Patient::createSTEvent();
    st->atSecond = 30;
    st->test = stress;
    add(Patient::createManualEvent(), stress, 20);
    add(Patient::createManualEvent(), stress, 10);
    STTopEvent* top = add(Patient::createTopSTEvent(), stress, 40);
    top->type = 2;
    UIReportMarkView view(test::paperSettings(kPortrait));
    view.setTest(stress, &files);
    QStringList texts;
    for (const NSItemObject& item : view.items())
        texts.append(item.str());
    EXPECT_EQ(texts, (QStringList{"1. Manual", "2. Manual", "3. ST", "4. Max ST Elevation", "5. Max HR"}));
    // The entry's inner value is its position in the list, counted from 0, so the fifth entry
    // gives 4.
    EXPECT_EQ(view.items()[4].inner(), 4.0f);
    // Every listed event gets a page, whatever its print flag.
    EXPECT_EQ(view.pageCount(), 5);
    EXPECT_EQ(UIReportMarkView::pages(*stress, files).size(), 5);
}

// An event removed while the report is open is neither listed nor printed.
TEST_F(StageEventPages, RemovedEventsLeaveTheListAndThePages)
{
    StressTest* stress = recorded({10, 0, 0, {60}, false, 1, false});
    ManualEvent* first = add(Patient::createManualEvent(), stress, 10);
    add(Patient::createManualEvent(), stress, 20);
    stress->maxHREvent = add(Patient::createMaxHREvent(), stress, 50);
    UIReportMarkView view(test::paperSettings(kPortrait));
    view.setTest(stress, &files);
    ASSERT_EQ(view.pageCount(), 3);
    // setTest is not called again after the removals, so the view has to take its entries from the
    // test anew. Of three events one manual mark is left; it moves up from number 2 to number 1,
    // page 0 exists and page 1 is null.
    stress->removeManualEvent(first);
    stress->removeMaxHREvent();
    ASSERT_EQ(view.pageCount(), 1);
    EXPECT_EQ(view.items().first().str(), QStringLiteral("1. Manual"));
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress);
    EXPECT_FALSE(view.buildReportWithBaseImage(sheet, 0).isNull());
    EXPECT_TRUE(view.buildReportWithBaseImage(sheet, 1).isNull());
}

TEST_F(StageEventPages, StageEntriesAndPagesForPhasesThatRan)
{
    test::RecordedShape shape;
    shape.warmSeconds = 20;
    shape.deepSeconds = 20;
    shape.stageSeconds = {30, 30};
    StressTest* stress = recorded(shape);
    StressTestLevel* never = stage(stress, 3, QStringLiteral("Stage 3"), 60);
    // A real duration of 0 marks a phase that did not run. It gets neither an entry nor a page, so
    // the count stays at five: three pre-test phases, one stage and the recovery.
    never->duration_real = 0;
    UIReportECGView view(test::paperSettings(kPortrait));
    view.setTest(stress, &files);
    QStringList texts;
    for (const NSItemObject& item : view.items())
        texts.append(item.str());
    EXPECT_EQ(texts, (QStringList{"Supine", "Warm up", "Breath", "Stage 1", "Recovery 1"}));
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress);
    EXPECT_TRUE(view.buildPaperFor(never, sheet).isNull());
    EXPECT_EQ(UIReportECGView::pages(*stress, files).size(), 5);
}

// Two phases of the same name stay apart: an entry stands for its own phase.
TEST_F(StageEventPages, ChoosingAnEntryPicksItsOwnPhase)
{
    test::RecordedShape shape;
    shape.warmSeconds = 20;
    shape.stageSeconds = {30};
    StressTest* stress = recorded(shape);
    stress->warmup()->posture = QStringLiteral("Supine");
    UIReportECGView view(test::paperSettings(kPortrait));
    view.setTest(stress, &files);
    ASSERT_EQ(view.items().size(), 3);
    ASSERT_EQ(view.items()[0].str(), view.items()[1].str());
    ASSERT_TRUE(view.changePreviewReportTo(int(view.items()[1].inner())));
    EXPECT_EQ(view.currentLevel(), stress->warmup());
    ASSERT_TRUE(view.changePreviewReportTo(int(view.items()[0].inner())));
    EXPECT_EQ(view.currentLevel(), stress->staticECG());
    // Three entries have the indices 0 to 2, so 3 is refused, and a refused choice leaves the
    // current phase as it was.
    EXPECT_FALSE(view.changePreviewReportTo(3));
    EXPECT_EQ(view.currentLevel(), stress->staticECG());
}

TEST_F(StageEventPages, PageAndPreviewSizes)
{
    StressTest* stress = recorded({10, 0, 0, {30}, false, 1, false});
    struct Case
    {
        QSizeF mm;
        QSizeF preview;
    };
    // The expected sizes are the paper at 300 dots per inch, about 11.811 pixels per millimetre,
    // with 450 pixels off the height. For landscape, 289.01025 mm gives a width of 3413.5, and
    // 191.97357 mm gives 2267.4, less 450, a height of 1817.4.
    const Case cases[] = {{kLandscape, {3413.5, 1817.4}}, {kPortrait, {2267.4, 2963.5}}};
    for (const Case& c : cases) {
        UIReportECGView view(test::paperSettings(c.mm));
        view.setTest(stress, &files);
        const QImage preview = view.previewImage();
        EXPECT_NEAR(preview.width(), c.preview.width(), 1);
        EXPECT_NEAR(preview.height(), c.preview.height(), 1);
    }
}

TEST_F(StageEventPages, WarmUpPageEndsAtItsLastSecond)
{
    test::RecordedShape shape;
    shape.warmSeconds = 30;
    shape.stageSeconds = {30};
    StressTest* stress = recorded(shape);
    const PrintPageSettings settings = test::paperSettings(kPortrait);
    UIReportECGView view(settings);
    view.setTest(stress, &files);
    const NSMarkerReport renderer(settings);
    const StressTestPages pages(*stress, files, renderer);
    const QSizeF size(2267.4, 2923.5);
    const QImage page = view.contentFor(stress->warmup(), size);
    // Below the caption block the page is the strip ending at second 29.
    const QRect strip(0, 300, int(size.width()), int(size.height()) - 300);
    const auto at = [&](float second) {
        return pages.buildReportImageAt(second, settings.layout, NSStressTestDataManager::kWarmUp, size).copy(strip);
    };
    // A warm-up of 30 seconds has the seconds 0 to 29. The second comparison shows that the strip
    // does differ with its time; without it, two blank areas would also pass the first.
    EXPECT_EQ(page.copy(strip), at(29));
    EXPECT_NE(page.copy(strip), at(15));
}

// The items a page carries for the PDF's text that start with `start`, joined by " | ".
std::string itemsStarting(const QImage& page, const QString& start)
{
    // No match gives an empty string, so comparing with "" asserts that the page has no such item.
    // Two matches are joined and so fail a comparison with a single text.
    QStringList found;
    for (const PageText::Item& item : PageText::of(page))
        if (item.text.startsWith(start))
            found.append(item.text);
    return found.join(QStringLiteral(" | ")).toStdString();
}

// However many events a test holds, the report prints at most its limit of event pages, and
// the last printed one says how many it left out.
TEST_F(StageEventPages, EventPagesStopAtTheirLimitAndSayHowManyWereLeftOut)
{
    constexpr int kLimit = UIReportMarkView::kMaxEventPages;
    struct Case
    {
        int events;
        const char* note;
    };
    // The first case sits exactly on the limit and leaves nothing out; the second exceeds it by
    // 57, the number in its note.
    for (const Case c : {Case{kLimit, ""}, Case{kLimit + 57, "… 57 more events not printed"}}) {
        StressTest* stress = recorded({10, 0, 0, {60}, false, 1, false});
        // The remainder keeps the marks at seconds 5 to 54, inside the one 60-second stage,
        // however many there are.
        for (int i = 0; i < c.events; ++i)
            add(Patient::createManualEvent(), stress, float(5 + i % 50));
        UIReportMarkView view(test::paperSettings(kPortrait));
        view.setTest(stress, &files);
        EXPECT_EQ(view.items().size(), c.events) << "the window lists them all";
        EXPECT_EQ(view.pageCount(), kLimit) << c.events;
        const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress);
        // Pages are counted from 0: kLimit - 1 is the last and carries the note, kLimit - 2 must
        // not, and kLimit gives no image.
        const QImage last = view.buildReportWithBaseImage(sheet, kLimit - 1, kLimit, kLimit);
        test::keepForLooking(last, QStringLiteral("event_page_last_of_%1").arg(c.events));
        EXPECT_EQ(itemsStarting(last, QStringLiteral("…")), c.note);
        EXPECT_EQ(itemsStarting(view.buildReportWithBaseImage(sheet, kLimit - 2), QStringLiteral("…")), "");
        EXPECT_TRUE(view.buildReportWithBaseImage(sheet, kLimit).isNull()) << c.events;
    }
}

// Five minute-long stages and a recovery on the ergometer; readings in stages 1 and 3 only, as
// when a reading failed and a stage ended before its first one.
class PagePressures : public StageEventPages
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StageEventPages::SetUp());
        test::RecordedShape shape;
        // Six stretches of 60 seconds run from 0 to 360. The reading at 40 falls in stage 1, the
        // one at 160 in stage 3, which spans 120 to 180.
        shape.stageSeconds = {60, 60, 60, 60, 60, 60};
        shape.deviceType = 2;
        stress = recorded(shape);
        ASSERT_EQ(stress->myLevels().size(), 6);
        reading(40, 140, 82);
        reading(160, 161, 79);
        sheet = UIReportBaseObject::buildBaseImage(UIReportBaseObject::PageHeader::fromTest(*stress),
                                                   QStringLiteral("Cardiology"), kPortrait);
    }
    void reading(float second, float systolic, float diastolic)
    {
        BPResult* made = add(Patient::createBPResult(), stress, second);
        made->systolic = systolic;
        made->diastolic = diastolic;
    }
    QImage stagePage(int index)
    {
        UIReportECGView view(settings);
        view.setTest(stress, &files);
        return view.buildPaperFor(stress->myLevels()[index], sheet);
    }
    // The page of a manual mark at `second`, the test's only event.
    QImage eventPage(float second)
    {
        ManualEvent* mark = add(Patient::createManualEvent(), stress, second);
        UIReportMarkView view(settings);
        view.setTest(stress, &files);
        const QImage page = view.buildReportWithBaseImage(sheet, 0);
        // The mark goes once the page is drawn; if it stayed, a later call would hold two marks
        // and page 0 need not be the new one.
        stress->removeManualEvent(mark);
        return page;
    }

    const PrintPageSettings settings = test::paperSettings(kPortrait);
    StressTest* stress = nullptr;
    QImage sheet;
};

// A stage's page and its Cycles column give the stage's own last reading as measured; a stage
// without one gives the reading carried into it with that reading's own time, never as if
// measured then.
TEST_F(PagePressures, StagePagesAndCyclesColumnsAgree)
{
    // Stage 2 has no reading and carries the one from second 40, written 00:40. Stages 4 and 5 and
    // the recovery carry the one from second 160, written 02:40.
    const char* const expected[] = {"BP: 140/82 mmHg",     "BP: 140/82 at 00:40", "BP: 161/79 mmHg",
                                    "BP: 161/79 at 02:40", "BP: 161/79 at 02:40", "BP: 161/79 at 02:40"};
    // The narrowest Cycles column (six a portrait page) keeps a carried reading's row whole.
    const qreal column = UIReportSampleCardiacView(settings).paperSize().width() / UIReportSampleCardiacView::kPhasesPerPage;
    const QFontMetricsF cell(ReportDrawing::font("PingFangSC-Regular", 34));
    for (int i = 0; i < 6; ++i) {
        const StressTestLevel* stage = stress->myLevels()[i];
        const QImage page = stagePage(i);
        ASSERT_FALSE(page.isNull()) << stage->name().toStdString();
        test::keepForLooking(page, QStringLiteral("pressure_stage_%1").arg(i + 1));
        EXPECT_EQ(itemsStarting(page, QStringLiteral("BP:")), expected[i]) << stage->name().toStdString();
        // The page and the column are held to the same expected text, so they cannot drift apart;
        // a second pressure row would lengthen the joined text and fail.
        const QStringList rows = UIReportSampleCardiacUpCellView::rowTexts(stage, *stress, files);
        EXPECT_EQ(rows.filter(QStringLiteral("BP:")).join(QStringLiteral(" | ")).toStdString(), expected[i])
            << stage->name().toStdString();
        EXPECT_LE(cell.horizontalAdvance(QString::fromLatin1(expected[i])), column * (1.0 - 0.16)) << expected[i];
    }
    UIReportSampleCardiacView cycles(settings);
    cycles.setTest(stress, &files);
    for (int page = 1; page <= cycles.pageCount(); ++page)
        test::keepForLooking(cycles.buildReportWithBaseImage(sheet, page), QStringLiteral("pressure_cycles_%1").arg(page));
    EXPECT_EQ(stress->maximumBP()->systolic(), 161.0f) << "the highest of all readings";
}

// An event page gives the reading of its stage as measured and an earlier stage's with its time.
TEST_F(PagePressures, EventPagesGiveACarriedReadingItsTime)
{
    // Second 30 lies before the first reading, so there are no values. Second 150 is in stage 3
    // but ahead of that stage's reading at 160, so the reading from 40 is still the latest; at 170
    // the new one counts as measured. Seconds 230 and 330 are in stage 4 and the recovery, which
    // have none of their own.
    const struct
    {
        float second;
        const char* pressure;
    } cases[] = {{30, "BP: --/-- mmHg"},      {50, "BP: 140/82 mmHg"}, {150, "BP: 140/82 at 00:40"},
                 {170, "BP: 161/79 mmHg"},    {230, "BP: 161/79 at 02:40"}, {330, "BP: 161/79 at 02:40"}};
    for (const auto& c : cases) {
        const QImage page = eventPage(c.second);
        ASSERT_FALSE(page.isNull()) << c.second;
        test::keepForLooking(page, QStringLiteral("pressure_event_%1").arg(c.second));
        EXPECT_EQ(itemsStarting(page, QStringLiteral("BP:")), c.pressure) << c.second;
    }
}

// A stage page's strip ends where the stage does and says so; an event page's time stays the
// event's own.
TEST_F(PagePressures, PagesSayWhatTheirTimeIs)
{
    // Ends are counted from the start of the exercise and not of the stage, so six stages of 60
    // seconds end a minute apart.
    const char* const ends[] = {"Stage end: 01:00", "Stage end: 02:00", "Stage end: 03:00",
                                "Stage end: 04:00", "Stage end: 05:00", "Stage end: 06:00"};
    for (int i = 0; i < 6; ++i) {
        const QImage page = stagePage(i);
        EXPECT_EQ(itemsStarting(page, QStringLiteral("Stage end:")), ends[i]) << i;
        EXPECT_EQ(itemsStarting(page, QStringLiteral("Time:")), "") << i;
    }
    const QImage event = eventPage(170);
    EXPECT_EQ(itemsStarting(event, QStringLiteral("Time:")), "Time: 02:50");
    EXPECT_EQ(itemsStarting(event, QStringLiteral("Stage end:")), "");
}

} // namespace
} // namespace corvana
