// An open event pop-over keeps its event while the progress bar lays itself out again (a stage
// jump, the seconds of a hold, an emergency stop draw every marker anew), and its Print sends
// the report's event page.
#include "app/monitor/EventPagePrinter.h"
#include "app/monitor/UIManualEventView.h"
#include "app/monitor/UIManualEventViewController.h"
#include "app/records/StressTestPages.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/UIReportBaseObject.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "tests/app/monitor/EventTestSupport.h"
#include "tests/support/LogWatch.h"

#include <QPainter>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using Kind = ProgressMarker::Kind;

// One way to make the bar draw its markers again. The name is what a failing run prints through
// PrintTo; run also receives the recovery level, though only the stage jump uses it.
struct Relayout
{
    const char* name;
    std::function<void(UIMainProgressView&, StressTestLevel* recovery)> run;
};

const Relayout kRelayouts[] = {
    {"stage jump", [](UIMainProgressView& bar, StressTestLevel* recovery) { bar.jumpToLevel(recovery); }},
    // Each held second past the stage's plan.
    {"hold", [](UIMainProgressView& bar, StressTestLevel*) { bar.reDrawLevelsViewWithAnimated(false); }},
    {"emergency stop", [](UIMainProgressView& bar, StressTestLevel*) { bar.emergencyStop(); }},
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Relayout; without it a failing parameter would be printed as raw bytes.
void PrintTo(const Relayout& how, std::ostream* os)
{
    *os << how.name;
}

// The recorded test of the event screen, its stress stage running and a recovery to jump to.
class LiveEventScreen : public test::EventScreen
{
protected:
    void SetUp() override
    {
        // The lines below use the test that the base class prepares and take the first of its
        // levels, so a failed base SetUp has to end this one here.
        ASSERT_NO_FATAL_FAILURE(EventScreen::SetUp());
        StressTestLevel* stress = test->myLevels().first();
        stress->setState(1);
        recovery = stage(test, 2.0f, QStringLiteral("Recovery 1"), 60.0f);
        test->save();
        record(false);
        host.state = test::NotingHost::kExerciseState;
        showTest();
    }

    // A tap on the marker of the record on the bar.
    EventPopoverBase* tap(Kind kind, StoredObject* shown)
    {
        // Markers are matched by the address of their record, so shown must be the very object the
        // bar displays, not an equal copy. The null at the end means that no marker shows it.
        for (ProgressMarker* marker : bar->markers(kind)) {
            if (marker->record() == shown) {
                QTest::mouseClick(marker, Qt::LeftButton, {}, marker->rect().center());
                return qobject_cast<UIEventMarkerView*>(marker)->popover();
            }
        }
        return nullptr;
    }
    // A new mark opens its pop-over at once.
    UIManualEventViewController* addMark()
    {
        // The check of added keeps a failed add from matching a marker without a record, as null
        // would equal null. The caller then gets null and stops at its own assert.
        ManualEvent* added = bar->addManualEventAction();
        for (ProgressMarker* marker : bar->markers(Kind::ManualEvent)) {
            if (added && marker->record() == added)
                return qobject_cast<UIManualEventViewController*>(qobject_cast<UIManualEventView*>(marker)->popover());
        }
        return nullptr;
    }

    // Created in SetUp once the stress stage is marked as running; PopoverHeldEvent hands it to
    // each re-layout as the level to jump to.
    StressTestLevel* recovery = nullptr;
};

class PopoverHeldEvent : public LiveEventScreen, public ::testing::WithParamInterface<Relayout>
{
protected:
    // Runs the re-layout and checks that it drew the opening marker anew.
    void relayout(EventPopoverBase* popover)
    {
        const Relayout& how = GetParam();
        // A QPointer turns null once its object is deleted, so it proves that the old marker is
        // gone and not just hidden. The pop-over is checked separately, since it has to outlive
        // the marker it opened from.
        QPointer<ProgressMarker> before = popover->marker();
        how.run(*bar, recovery);
        QApplication::processEvents();
        ASSERT_TRUE(before.isNull()) << "the bar kept its markers: nothing to test";
        ASSERT_TRUE(popover->isVisible());
    }
};

TEST_P(PopoverHeldEvent, SaveStoresTheTypedFieldsAfterARelayout)
{
    UIManualEventViewController* popover = addMark();
    ASSERT_NE(popover, nullptr);
    // Fetched before the re-layout, so that the checks at the end look at the event the pop-over
    // opened for, whatever it holds afterwards.
    ManualEvent* added = popover->event();
    relayout(popover);
    popover->selectButton()->setTitle(QStringLiteral("Dizziness"));
    QTest::keyClicks(popover->noteTextView(), QStringLiteral("Pale, sweating"));
    // Saving may delete the pop-over and not only hide it; the QPointer lets the wait below ask
    // without touching a dead object.
    QPointer<UIManualEventViewController> open = popover;
    QTest::mouseClick(popover->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return open.isNull() || !open->isVisible(); }));
    QApplication::processEvents();
    EXPECT_TRUE(test->myManualevents().contains(added));
    EXPECT_TRUE(added->manualSaved());
    EXPECT_EQ(added->symptom(), "Dizziness");
    EXPECT_EQ(added->note(), "Pale, sweating");
    // The markers from before the re-layout are gone, so the mark is looked up by its record and
    // not by a marker kept from earlier.
    const QList<ProgressMarker*>& marks = bar->markers(Kind::ManualEvent);
    EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](ProgressMarker* m) { return m->record() == added; }));
}

TEST_P(PopoverHeldEvent, RemoveDeletesTheStoredEventAfterARelayout)
{
    SpO2Event* low = bar->addAutoSpO2EventAction(88.0f);
    ASSERT_NE(low, nullptr);
    EventPopoverBase* popover = tap(Kind::SpO2Event, low);
    ASSERT_NE(popover, nullptr);
    relayout(popover);
    // The watch is in place before the deletion begins. deleteAction leads to a confirmation
    // first, and the event has to go once Remove is answered.
    test::LogWatch unsaved(QStringLiteral("Removing an event was not saved."));
    popover->deleteAction();
    answer(popover->confirmation(), QStringLiteral("Remove"));
    ASSERT_TRUE(test::waitUntil([&] { return !test->mySpO2s().contains(low); })) << "the event is still stored";
    const QList<ProgressMarker*>& shown = bar->markers(Kind::SpO2Event);
    // The event may be deleted by now, so low is only compared by address here and not
    // dereferenced.
    EXPECT_FALSE(std::any_of(shown.begin(), shown.end(), [&](ProgressMarker* m) { return m->record() == low; }));
    EXPECT_FALSE(unsaved.seen());
}

TEST_P(PopoverHeldEvent, UnsavedMarkDeletedAfterARelayoutIsRemovedOnce)
{
    // Taken before the mark is added: with n events stored the add makes n + 1, and one removal
    // has to bring back n.
    const qsizetype before = test->myManualevents().size();
    QPointer<UIManualEventViewController> popover = addMark();
    ASSERT_FALSE(popover.isNull());
    ManualEvent* added = popover->event();
    relayout(popover);
    test::LogWatch gone(QStringLiteral("No marker shows the event any more; it was not removed."));
    popover->deleteAction();
    answer(popover->confirmation(), QStringLiteral("Remove"));
    ASSERT_TRUE(test::waitUntil([&] { return test->myManualevents().size() == before; }));
    // Pending events run before the log is checked, so that a second removal set off by the
    // closing pop-over has had its chance to log.
    QApplication::processEvents();
    EXPECT_FALSE(test->myManualevents().contains(added));
    EXPECT_FALSE(gone.seen()) << "the close and the Remove each tried to remove the mark";
}

// The page the print service receives is the report's page of that event under the header
// band: its values caption over its ECG, not a bare strip.
TEST_F(LiveEventScreen, PrintSendsTheReportsEventPage)
{
    startPrintService();
    const struct
    {
        Kind kind;
        StoredObject* record;
        const char* fileName;
    } cases[] = {
        {Kind::ManualEvent, mark, "ManualEvent.png"},
        {Kind::STEvent, episode, "STEvent.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        // Emptied for each case, so that the wait ends on this case's page and first() can't
        // return the previous one.
        pages.clear();
        EventPopoverBase* popover = tap(c.kind, c.record);
        ASSERT_NE(popover, nullptr);
        popover->printButtonAction();
        ASSERT_TRUE(test::waitUntil([&] { return !pages.isEmpty(); })) << "no page reached the print service";
        EXPECT_TRUE(pages.first().endsWith(c.fileName)) << pages.first().toStdString();
        const QImage received(pages.first());
        ASSERT_FALSE(received.isNull());

        const QImage base = UIReportBaseObject::buildBaseImageWithStress(*test);
        // The event page starts at y = band, right under the header band, and its size is derived
        // from the base image as well.
        const qreal band = EventPagePrinter::bandHeight(base.size());
        const NSMarkerReport renderer;
        const QImage eventPage = StressTestPages(*test, files, renderer)
                                     .buildEvent(c.record, QSizeF(EventPagePrinter::eventImageSize(base.size())),
                                                 NSStressTestDataManager::kWorking, 25.0f, 10.0f,
                                                 renderer.settings().stUnit, renderer.settings().layout);
        ASSERT_FALSE(eventPage.isNull());
        QImage expected(base.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&expected);
        // The base goes first: it has the size of the whole page and would cover the event page if
        // drawn later.
        painter.drawImage(QPoint(0, 0), base);
        painter.drawImage(QPointF(0, band), eventPage);
        painter.end();
        ASSERT_EQ(received.size(), expected.size());
        // Comparing two QImages also compares their formats, so both sides are brought to ARGB32;
        // an image loaded from a PNG need not have the format painted into above.
        EXPECT_EQ(received.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32))
            << "the page sent is not the event page";
        // Scaled down only after the comparison, for viewing; the number of the kind keeps the two
        // cases in separate pictures.
        EXPECT_TRUE(test::saveArtefact(received.scaledToWidth(1200, Qt::SmoothTransformation),
                                       QStringLiteral("event-page-%1").arg(int(c.kind))));
    }
}

// Three tests times three re-layouts make nine runs; the print test is a plain TEST_F on the base
// fixture and runs once.
INSTANTIATE_TEST_SUITE_P(Relayouts, PopoverHeldEvent, ::testing::ValuesIn(kRelayouts));

} // namespace
} // namespace corvana
