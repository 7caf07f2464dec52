/*
 * Follows a manual event mark from its creation on the progress bar to the end of its pop-over,
 * and checks what the stress test still holds afterwards. The fixture shows a recorded test in the
 * exercise state; addMark() creates an event and hands back the pop-over of its marker, type()
 * fills that in, and marks() counts the events held by the test. The tests then end or reopen the
 * pop-over and compare the count, the event's fields and the marker.
 */
#include "app/monitor/UIManualEventView.h"
#include "app/monitor/UIManualEventViewController.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "tests/app/monitor/EventTestSupport.h"
#include "tests/support/LogWatch.h"

#include <QTextEdit>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using Kind = ProgressMarker::Kind;

class ManualMark : public test::EventScreen
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EventScreen::SetUp());
        record(false);
        host.state = test::NotingHost::kExerciseState;
        showTest();
    }
    // A new mark opens its pop-over at once.
    UIManualEventViewController* addMark()
    {
        ManualEvent* added = bar->addManualEventAction();
        // Other events can have markers on the bar too, so the new one is found by its record and
        // not by its place. Without a match the result is null, which the callers check before
        // use.
        for (ProgressMarker* marker : bar->markers(Kind::ManualEvent))
            if (marker->record() == added)
                return qobject_cast<UIManualEventViewController*>(qobject_cast<UIManualEventView*>(marker)->popover());
        return nullptr;
    }
    static void type(UIManualEventViewController* popover)
    {
        popover->selectButton()->setTitle(QStringLiteral("Chest pain"));
        popover->noteTextView()->setPlainText(QStringLiteral("Pressure behind the sternum"));
    }
    qsizetype marks() const { return test->myManualevents().size(); }
};

TEST_F(ManualMark, KeptOnlyWhenItsTypedFieldsWereStored)
{
    const struct
    {
        const char* ending;
        std::function<void(ManualMark&, UIManualEventViewController*)> end;
        bool kept;
    } cases[] = {
        {"closed by a press outside", [](ManualMark&, UIManualEventViewController* p) { p->close(); }, false},
        {"saved", [](ManualMark&, UIManualEventViewController* p) { p->saveAction(); }, true},
        {"deleted", [](ManualMark&, UIManualEventViewController* p) {
             p->deleteAction();
             answer(p->confirmation(), QStringLiteral("Remove"));
         }, false},
        // What was typed is printed and kept with the mark.
        {"printed", [](ManualMark&, UIManualEventViewController* p) { p->printButtonAction(); }, true},
    };
    startPrintService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        // Counted anew on each pass, because kept marks pile up: from the 1 recorded mark the
        // count goes 1, 2, 2, 3 over the four cases.
        const qsizetype before = marks();
        // Ending the pop-over may destroy it; QPointer then turns null, which the wait below
        // accepts just as it accepts a hidden one.
        QPointer<UIManualEventViewController> popover = addMark();
        ASSERT_FALSE(popover.isNull());
        EXPECT_TRUE(popover->isVisible());
        // After the ending this is read only in the kept cases, since a dropped mark's event may
        // be gone by then.
        ManualEvent* added = popover->event();
        EXPECT_FALSE(added->manualSaved());
        type(popover);
        // Must exist before the ending runs, to see what that logs.
        test::LogWatch unsaved(QStringLiteral("Removing an event was not saved."));
        c.end(*this, popover);
        ASSERT_TRUE(test::waitUntil([&] { return popover.isNull() || !popover->isVisible(); }));
        QApplication::processEvents();
        EXPECT_FALSE(unsaved.seen());
        ASSERT_EQ(marks(), before + (c.kept ? 1 : 0));
        if (c.kept) {
            EXPECT_TRUE(added->manualSaved());
            EXPECT_TRUE(added->print());
            EXPECT_EQ(added->symptom(), "Chest pain");
            EXPECT_EQ(added->note(), "Pressure behind the sternum");
        }
    }
    ASSERT_TRUE(test::waitUntil([&] { return !pages.isEmpty(); }));
    EXPECT_TRUE(pages.first().endsWith("ManualEvent.png"));
}

TEST_F(ManualMark, SavedMarkReopensWithItsFieldsAndOutlivesAnUnsavedClose)
{
    UIManualEventViewController* first = addMark();
    ASSERT_NE(first, nullptr);
    type(first);
    // Fetched before saving, as the pop-over may not outlive saveAction().
    auto* marker = qobject_cast<UIManualEventView*>(first->marker());
    first->saveAction();
    QApplication::processEvents();
    marker->bgButtonAction();
    auto* again = qobject_cast<UIManualEventViewController*>(marker->popover());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->selectButton()->title(), "Chest pain");
    EXPECT_EQ(again->noteTextView()->toPlainText(), "Pressure behind the sternum");
    again->close();
    QApplication::processEvents();
    EXPECT_EQ(marks(), 2); // with the saved mark of the recorded test
    EXPECT_EQ(bar->markers(Kind::ManualEvent).size(), 2);
}

TEST_F(ManualMark, MarkerShowsThePrintFlagByItsOpacity)
{
    auto* marker = qobject_cast<UIManualEventView*>(markerOf(Kind::ManualEvent));
    ASSERT_NE(marker, nullptr);
    const struct
    {
        bool print;
        float opacity;
    } cases[] = {{true, 1.0f}, {false, 0.5f}};
    for (const auto& c : cases) {
        // No refresh comes between the change and the reading. Both opacities are exact as floats,
        // so plain equality holds.
        mark->print = c.print;
        EXPECT_EQ(marker->imageOpacity(), c.opacity);
    }
}

TEST_F(ManualMark, SymptomsComeFromTheSettingsList)
{
    UIManualEventViewController* popover = addMark();
    ASSERT_NE(popover, nullptr);
    // A new mark has no symptom: the picker has no title.
    EXPECT_TRUE(popover->selectButton()->title().isEmpty());
    const NSItemObjects items = popover->selectButton()->availableItems();
    // Each item carries its row as a float, so item 2 holds 2.0.
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].inner(), float(i));
    EXPECT_EQ(popover->size(), QSize(360, 240));
}

} // namespace
} // namespace corvana
