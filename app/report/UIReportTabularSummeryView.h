#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <cstdint>

class QScrollArea;
class QVBoxLayout;

namespace corvana {

class RecordedValues;
class StoredObject;
class StressTest;
class UIReportTabularSummeryHeaderView;
class UIReportTabularSummeryTableViewCell;

// The tabular summary of a test: the chronological rows of its pre-test phases, the stages
// that ran and its events, printed over as many pages as they need and shown as a table in
// which events can be removed. Each event is listed once, at its own second. Main thread.
class UIReportTabularSummeryView : public QWidget
{
    Q_OBJECT
public:
    explicit UIReportTabularSummeryView(const QRectF& frame, const RecordedValues* recorded = nullptr, float scale = 0,
                                        QWidget* parent = nullptr);

    // Gathers and sorts the rows anew and shows them.
    void setTest(StressTest* test);
    StressTest* test() const { return test_; }
    const QList<StoredObject*>& items() const { return items_; }

    // Far more events than a test's table holds, and a report of bounded size whatever a test
    // holds: the pages list every phase and the first this many events, then say how many
    // more there were. The screen lists them all.
    static constexpr int kMaxPrintedEvents = 500;

    // The rows the pages print: no record at a second outside the test.
    QList<StoredObject*> printedItems() const;
    // Pages for the paper of the current print settings.
    int totalPages() const;
    // Page `page` (from 1) on the base sheet; page number "number/total" when number > 0.
    QImage buildReportWithBaseImage(const QImage& sheet, int page, int number = 0, int total = 0) const;

    // The rows of a test in gathering order: usable pre-test phases, the stages that ran, every
    // event once (a blood pressure within a second of a high-pressure event is left to the
    // event), the maximum heart rate and the top ST events.
    static QList<StoredObject*> gatherItems(const StressTest& test);
    // Ascending by second; equal seconds keep their order, rows without a number go last.
    static void sortItems(QList<StoredObject*>& items);

    UIReportTabularSummeryHeaderView* headerView() const { return headerView_; }
    QList<UIReportTabularSummeryTableViewCell*> cells() const { return cells_; }
    QScrollArea* myTableView() const { return myTableView_; }
    QColor contentBgColor() const { return contentBgColor_; }

signals:
    // An event was removed from the test: every view built from its events is out of date.
    void eventRemoved();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    // The rows whose second lies within the test, in their order.
    QList<StoredObject*> timedItems() const;
    // The printed rows and, when events were left out, the row of the note saying so.
    int printedRows(int printedItems) const;
    void reloadTable();
    void rowRemoved();

    const RecordedValues& recorded_;
    float scale_;
    uint32_t stUnit_;
    StressTest* test_ = nullptr;
    QList<StoredObject*> items_;
    UIReportTabularSummeryHeaderView* headerView_ = nullptr;
    QScrollArea* myTableView_ = nullptr;
    QWidget* rowsView_ = nullptr;
    QList<UIReportTabularSummeryTableViewCell*> cells_;
    QColor contentBgColor_;
};

} // namespace corvana
