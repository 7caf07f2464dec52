/*
 * Builds the list of a test's events and renders one ECG page for each. eventsArray fixes the
 * order, and a position in that list is what the entries, the previews and the printed pages all
 * use as their index. eventImage makes the ECG picture for both uses: previewImage asks for it at
 * the full page size, buildReportWithBaseImage at the room left on the base page. The static pages
 * method runs the whole chain for a test. An instance needs setTest before it yields anything.
 */
#include "app/report/UIReportMarkView.h"

#include "app/records/BPEvent.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StressTest.h"
#include "app/report/NSMarkerReport.h"
#include "app/records/StressTestPages.h"
#include "app/report/ReportRecordLists.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/UIReportBaseObject.h"

#include <algorithm>

namespace corvana {

namespace {

constexpr qreal kNoteMargin = 24;

} // namespace

UIReportMarkView::UIReportMarkView(const PrintPageSettings& settings)
    : settings_(settings)
{
}

QList<StoredObject*> UIReportMarkView::eventsArray(const StressTest& test)
{
    QList<StoredObject*> events;
    ReportRecordLists::appendAll(events, test.myManualevents());
    ReportRecordLists::appendAll(events, test.STEvents());
    ReportRecordLists::appendAll(events, test.myBPEvents());
    ReportRecordLists::appendAll(events, test.mySpO2s());
    ReportRecordLists::appendAll(events, test.topEvents());
    if (MaxHREvent* maximum = test.maxHREvent())
        events.append(maximum);
    // Filtering comes last and before any numbering, so the indexes have no gaps. Only the
    // pointers leave this list; the records stay in the test.
    events.removeIf([&test](const StoredObject* event) { return !TabularRowTexts::withinTest(event, test); });
    return events;
}

// Index 0 gives "1. Manual" for a manual mark; a record of none of these kinds gives an empty
// text.
QString UIReportMarkView::entryText(const StoredObject* event, int index)
{
    const long k = index + 1;
    if (dynamic_cast<const ManualEvent*>(event))
        return QString::asprintf("%ld. Manual", k);
    if (dynamic_cast<const STEvent*>(event))
        return QString::asprintf("%ld. ST", k);
    if (dynamic_cast<const SpO2Event*>(event))
        return QString::asprintf("%ld. SpO2", k);
    if (dynamic_cast<const BPEvent*>(event))
        return QString::asprintf("%ld. BP", k);
    if (dynamic_cast<const MaxHREvent*>(event))
        return QString::asprintf("%ld. Max HR", k);
    if (const auto* top = dynamic_cast<const STTopEvent*>(event))
        return QString::asprintf("%ld. ", k) + top->styleDescription();
    return {};
}

void UIReportMarkView::setTest(StressTest* test, NSStressTestDataManager* files)
{
    test_ = test;
    files_ = files;
}

NSItemObjects UIReportMarkView::items() const
{
    NSItemObjects entries;
    if (!test_)
        return entries;
    const QList<StoredObject*> events = eventsArray(*test_);
    // The entry's value is the event's index. The list is not cut at kMaxEventPages, so later
    // events can be previewed although they get no printed page.
    for (qsizetype i = 0; i < events.size(); ++i)
        entries.append(NSItemObject(entryText(events[i], int(i)), float(i)));
    return entries;
}

int UIReportMarkView::pageCount() const
{
    return test_ ? int(std::min<qsizetype>(eventsArray(*test_).size(), kMaxEventPages)) : 0;
}

QImage UIReportMarkView::eventImage(int index, const QSizeF& size) const
{
    if (!test_ || !files_)
        return {};
    const QList<StoredObject*> events = eventsArray(*test_);
    // The list is built afresh here, so an index kept from before an event was removed may now be
    // past the end, or mean the event that followed.
    if (index < 0 || index >= events.size())
        return {};
    const NSMarkerReport renderer = NSMarkerReport::forReportPages(settings_);
    return StressTestPages(*test_, *files_, renderer)
        .buildEvent(events[index], size, NSStressTestDataManager::kRunning, StressTestPages::kPaperSpeed,
                    StressTestPages::kGain, settings_.stUnit, settings_.layout);
}

QImage UIReportMarkView::previewImage(int index) const
{
    return eventImage(index, UIReportBaseObject::pageSize(settings_.paperMm));
}

QImage UIReportMarkView::buildReportWithBaseImage(const QImage& base, int index, int number, int total) const
{
    if (index >= kMaxEventPages)
        return {};
    const QSizeF page = base.size();
    const qreal top = UIReportBaseObject::contentTop(page);
    const QImage content = eventImage(index, QSizeF(page.width(), page.height() - top - kCaptionReserve));
    // A null picture also stands for no test, no files or an index outside the list, so test_ can
    // be used below without another check.
    if (content.isNull())
        return {};
    QImage composed = UIReportBaseObject::composePage(base, content, number, total);
    // With 130 events, the page of index 99 carries the note that 30 were left out; with 100 or
    // fewer there is no note.
    const qsizetype leftOut = eventsArray(*test_).size() - kMaxEventPages;
    if (index == kMaxEventPages - 1 && leftOut > 0) {
        // Beside the page number.
        const QRectF label = UIReportBaseObject::pageLabelRect(composed.size());
        // The note spans from the left margin to one margin short of the page number, which takes
        // two margins off its width.
        UIReportBaseObject::noteEventsLeftOut(
            composed, QRectF(kNoteMargin, label.top(), label.left() - 2 * kNoteMargin, label.height()), leftOut);
    }
    return composed;
}

QList<QImage> UIReportMarkView::pages(StressTest& test, NSStressTestDataManager& files, int firstNumber,
                                      int total)
{
    UIReportMarkView view;
    view.setTest(&test, &files);
    // The base page is the same for the whole test, so it is built once and reused for each event.
    const QImage base = UIReportBaseObject::buildBaseImageWithStress(test);
    QList<QImage> images;
    // Numbers count up from firstNumber: starting at 5, the third page gets 7. With firstNumber 0,
    // each page is passed 0.
    for (int i = 0; i < view.pageCount(); ++i)
        images.append(view.buildReportWithBaseImage(base, i, firstNumber > 0 ? firstNumber + i : 0, total));
    return images;
}

} // namespace corvana
