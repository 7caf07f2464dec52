/*
 * Turns a stress test into one chronological row list and shows it twice: as a scrolling table of
 * cells and as page images for print. setTest gathers and sorts the records into items_ and
 * rebuilds the cells, while the print methods filter and cap that same list anew on each call. The
 * rows are plain pointers to records this view does not own, so setTest has to run again once a
 * record is gone; a removal made in a cell does this through rowRemoved. The screen keeps the ST
 * unit read at construction, whereas printing reads the current settings each time.
 */
#include "app/report/UIReportTabularSummeryView.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/TabularSummaryPage.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportTabularSummeryHeaderView.h"
#include "app/report/UIReportTabularSummeryTableViewCell.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

// Both heights are unscaled; layOut multiplies them by scale_, so at scale 0.5 the header is 60
// and a row 35 pixels high.
constexpr qreal kHeaderHeight = 120;
constexpr qreal kRowHeight = 70;
// As a printed row's first column.
constexpr qreal kNoteIndent = 20;

// Decides what escapes the print cap: phases and stages do, every other record counts as an event.
bool isPhase(const StoredObject* item)
{
    return dynamic_cast<const StaticLevel*>(item) || dynamic_cast<const StressTestLevel*>(item);
}

template <typename Record>
void appendAll(QList<StoredObject*>& into, const QList<Record*>& records)
{
    for (Record* record : records)
        into.append(record);
}

} // namespace

// The reference to the recorded values is kept, so they must outlive the view. A scale of zero or
// less takes the global factor, and the comma expression makes sure defaultGlobal() has run before
// that factor is read.
UIReportTabularSummeryView::UIReportTabularSummeryView(const QRectF& frame, const RecordedValues* recorded, float scale,
                                                       QWidget* parent)
    : QWidget(parent)
    , recorded_(recorded ? *recorded : NSStressTestDataManager::shared())
    , scale_(scale > 0 ? scale : (zkStressTestGlobal::defaultGlobal(), zkStressTestGlobal::uiScaleFactor()))
    , stUnit_(PrintPageSettings::current().stUnit)
    , contentBgColor_(Tolvane::colorFromHEXString(QStringLiteral("f0fafa")))
{
    // The widget is still hidden here, so Qt holds the resize event back until it is shown; layOut
    // therefore does not run before the header and table below exist.
    setGeometry(frame.toRect());
    SettingsSectionControls::makeWhite(this);
    // The header stays on top while the rows scroll.
    headerView_ = new UIReportTabularSummeryHeaderView(QRectF(0, 0, frame.width(), kHeaderHeight * scale_), scale_,
                                                       stUnit_, this);
    myTableView_ = new QScrollArea(this);
    myTableView_->setFrameShape(QFrame::NoFrame);
    myTableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SettingsSectionControls::makeWhite(myTableView_);
    rowsView_ = new QWidget;
    SettingsSectionControls::makeWhite(rowsView_);
    // The scroll area takes ownership of rowsView_ but does not resize it by default, which is why
    // layOut sets its size by hand.
    myTableView_->setWidget(rowsView_);
    layOut();
}

void UIReportTabularSummeryView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void UIReportTabularSummeryView::layOut()
{
    const qreal headerHeight = kHeaderHeight * scale_;
    headerView_->setGeometry(QRectF(0, 0, width(), headerHeight).toRect());
    myTableView_->setGeometry(QRectF(0, headerHeight, width(), height() - headerHeight).toRect());
    // The rows take the table's width, less the scroll bar once they do not all fit.
    const qreal rowHeight = kRowHeight * scale_;
    const qreal rows = qreal(cells_.size()) * rowHeight;
    // The horizontal bar is switched off, so a row wider than the viewport would have an
    // unreachable right end. With 10 rows of 70 in a table 600 high, 700 > 600 and the bar's width
    // is taken off each row.
    const int bar = rows > myTableView_->height() ? myTableView_->verticalScrollBar()->sizeHint().width() : 0;
    const int rowWidth = myTableView_->width() - bar;
    rowsView_->resize(rowWidth, int(rows));
    // Each top comes from the index instead of a running sum, so rounding does not build up: at a
    // row height of 52.5, row 2 starts at 105.
    for (qsizetype i = 0; i < cells_.size(); ++i)
        cells_[i]->setGeometry(QRectF(0, qreal(i) * rowHeight, rowWidth, rowHeight).toRect());
}

// The order of gathering matters, since sortItems is stable: at equal seconds a stage stays above
// a blood pressure, and that above a manual event.
QList<StoredObject*> UIReportTabularSummeryView::gatherItems(const StressTest& test)
{
    QList<StoredObject*> items;
    for (StaticLevel* phase : {test.staticECG(), test.deepbreathing(), test.warmup()}) {
        if (phase && phase->isAvailableLevle())
            items.append(phase);
    }
    for (StressTestLevel* level : test.myLevels()) {
        if (level->duration_real() > 0.0f)
            items.append(level);
    }
    // Once each, not per stage: a stage's planned span would drop or repeat events of stages
    // that ran shorter or longer than planned.
    const QList<BPEvent*> bpEvents = test.myBPEvents();
    for (BPResult* result : test.myBPs()) {
        const bool standsIn = std::any_of(bpEvents.begin(), bpEvents.end(), [result](const BPEvent* event) {
            // A reading at 120.4 s gives way to an event at 121.0 s, 0.6 s apart; with the event
            // at 121.5 s both are listed.
            return std::abs(result->second() - event->second()) < 1.0f;
        });
        if (!standsIn)
            items.append(result);
    }
    appendAll(items, bpEvents);
    appendAll(items, test.myManualevents());
    appendAll(items, test.mySpO2s());
    appendAll(items, test.STEvents());
    if (MaxHREvent* maxHR = test.maxHREvent())
        items.append(maxHR);
    appendAll(items, test.topEvents());
    return items;
}

void UIReportTabularSummeryView::sortItems(QList<StoredObject*>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const StoredObject* a, const StoredObject* b) {
        const float ka = TabularRowTexts::secondForItem(a);
        const float kb = TabularRowTexts::secondForItem(b);
        // A plain < on NaN would break the strict ordering std::stable_sort requires. Here two
        // rows without a number count as equal and a numbered one goes before them: NaN, 30, 10
        // becomes 10, 30, NaN.
        if (std::isnan(kb))
            return !std::isnan(ka);
        return !std::isnan(ka) && ka < kb;
    });
}

// A null test empties the table. items_ is filled only when test_ is set, and the methods that
// dereference test_ per item rely on that.
void UIReportTabularSummeryView::setTest(StressTest* test)
{
    test_ = test;
    headerView_->setTest(test);
    items_.clear();
    if (test) {
        items_ = gatherItems(*test);
        sortItems(items_);
    }
    reloadTable();
}

QList<StoredObject*> UIReportTabularSummeryView::timedItems() const
{
    // The screen still lists a record outside the test, to be removed.
    QList<StoredObject*> timed = items_;
    timed.removeIf([this](const StoredObject* item) { return !TabularRowTexts::withinTest(item, *test_); });
    return timed;
}

QList<StoredObject*> UIReportTabularSummeryView::printedItems() const
{
    QList<StoredObject*> printed;
    int events = 0;
    for (StoredObject* item : timedItems()) {
        // The counter advances only for events, as the || stops at a phase. Six phases and 503
        // events give 506 printed rows, the events being the earliest 500.
        if (isPhase(item) || events++ < kMaxPrintedEvents)
            printed.append(item);
    }
    return printed;
}

int UIReportTabularSummeryView::totalPages() const
{
    const QSizeF paper = PrintPageSettings::current().paperMm;
    return TabularSummaryPage::pageCount(printedRows(int(printedItems().size())),
                                         TabularSummaryPage::rowsPerPage(paper.width() > paper.height()));
}

QImage UIReportTabularSummeryView::buildReportWithBaseImage(const QImage& sheet, int page, int number, int total) const
{
    if (!test_)
        return sheet;
    // The settings of the moment: a page shows the paper and ST unit chosen last.
    const PrintPageSettings settings = PrintPageSettings::current();
    const QSizeF paper = settings.paperMm;
    const int perPage = TabularSummaryPage::rowsPerPage(paper.width() > paper.height());
    const QList<StoredObject*> printed = printedItems();
    QImage built = TabularSummaryPage(*test_, recorded_, settings.stUnit).build(printed, perPage, page, sheet, number, total);
    // Both lists start from timedItems, so the difference is just the events beyond the cap;
    // records outside the test are not reported as left out.
    const qsizetype leftOut = timedItems().size() - printed.size();
    if (leftOut > 0 && page == TabularSummaryPage::pageCount(printedRows(int(printed.size())), perPage)) {
        // The note takes the row after the last one, a row the page count kept for it.
        const int rowsBefore = int(printed.size()) - (page - 1) * perPage;
        // If 20 rows fitted a page, 506 printed rows would leave 506 - 25 * 20 = 6 rows above the
        // note on page 26.
        const qreal top = UIReportBaseObject::contentTop(built.size()) + TabularSummaryPage::kHeaderHeight
            + rowsBefore * TabularSummaryPage::kRowHeight;
        UIReportBaseObject::noteEventsLeftOut(
            built, QRectF(kNoteIndent, top, built.width() - 2 * kNoteIndent, TabularSummaryPage::kRowHeight), leftOut);
    }
    return built;
}

// With 509 timed rows and 506 printed, the result is 507. totalPages and buildReportWithBaseImage
// both count through here, so they agree on the last page.
int UIReportTabularSummeryView::printedRows(int printedItems) const
{
    return printedItems + (printedItems < int(timedItems().size()) ? 1 : 0);
}

void UIReportTabularSummeryView::reloadTable()
{
    // A removal gets here from inside the cell's own handler, so deleting the cell at once would
    // destroy an object that is still running.
    for (UIReportTabularSummeryTableViewCell* cell : cells_)
        cell->deleteLater();
    cells_.clear();
    const QStringList phases =
        test_ ? TabularRowTexts::phaseColumn(items_, *test_, TabularRowTexts::Form::Screen) : QStringList();
    for (qsizetype i = 0; i < items_.size(); ++i) {
        StoredObject* item = items_[i];
        auto* cell = new UIReportTabularSummeryTableViewCell(QRectF(), scale_, recorded_, stUnit_, rowsView_);
        // The first row is white, as on the printed pages.
        cell->setBgColor(i % 2 == 1 ? contentBgColor_ : QColor(Qt::white));
        if (TabularRowTexts::isEvent(item)) {
            cell->setEvent(item, *test_);
            cell->setRemoveHandler([this](UIReportTabularSummeryTableViewCell*) { rowRemoved(); });
        } else {
            cell->setLevel(item, *test_);
        }
        cell->label(UIReportTabularSummeryTableViewCell::Phase)->setText(phases[i]);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        cell->show();
        cells_.append(cell);
    }
    layOut();
}

void UIReportTabularSummeryView::rowRemoved()
{
    // Gathered again from the store: a blood pressure the removed event stood for comes back.
    setTest(test_);
    // Emitted after the rows are rebuilt, so a listener that asks for items() or totalPages() gets
    // the state without the event.
    emit eventRemoved();
}

} // namespace corvana
