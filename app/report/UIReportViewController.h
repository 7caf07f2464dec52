#pragma once

#include "app/report/ReportOutput.h"
#include "app/report/StoredValuesSnapshot.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportMarkView.h"
#include "app/report/UIReportPanoView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "app/report/UIReportTrendsView.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace corvana {

class NSStressTestDataManager;
class StressTest;
class UIReportBriefView;
class UIReportPreviewPane;
class UIReportTabularSummeryView;
class UIReportTableView;

// The report of one finished or reopened test: a menu of the seven page kinds, each kind on
// screen, and the whole report printed or written as one PDF. Made anew for each opening.
// Main thread; the report is built inside the button actions, the window answering between its
// pages with how far it got and a Cancel.
class UIReportViewController : public QDialog
{
    Q_OBJECT
public:
    enum Kind { kSummary = 1, kTabulars, kTrends, kCycles, kStages, kEvents, kDisclosure };

    // Told after a print whose pages could not go into the test's own folder.
    static inline const QString kPagesSetAsideText = QStringLiteral(
        "The folder of this test, %1, cannot be reached, so nothing was written there: the printed pages "
        "are in %2.");

    // `files` are the recording files (the shared data manager by default), bound to the test
    // by setTest; the scale is the UI scale factor by default.
    explicit UIReportViewController(NSStressTestDataManager* files = nullptr, float scale = 0,
                                    QWidget* parent = nullptr);
    ~UIReportViewController() override;

    // The main screen's way in: the window for `test`, modal over `parent`, deleted once closed.
    // reportClosed() tells when it is gone, so that the live progress bar can redraw.
    static UIReportViewController* present(StressTest* test, QWidget* parent);

    QSize preferredContentSize() const;
    void setTest(StressTest* test);
    StressTest* test() const { return test_; }
    // Shows page kind 1-7; any other number hides them all.
    void openView(int kind);
    // The visible page kind, 0 for none.
    int currentKind() const;

    // The included pages in report order on one base sheet, numbered "n/total" over the pages
    // actually built, with what each page shows in `captions`. Empty when nothing is included or
    // the build was cancelled. Holds every page at once: print and PDF make theirs one at a time.
    QList<QImage> buildFullReport(QStringList* captions = nullptr);
    // Stores the summary edits, the full-disclosure lead and the test; false (and told) when the
    // store could not be written.
    bool saveTest();
    // Print without the dialog: saves, builds, writes report_%d.png into the test's folder (or,
    // while that cannot be reached, where ReportOutput::testFolder sets them aside, and says where)
    // and returns the paths as the user knows them; empty, with the reason shown, when there is
    // nothing or a write failed.
    QStringList writePrintPages();
    // The report as one PDF in Documents; empty when there is nothing (no error) or the file
    // could not be written (error set).
    QString buildPDF(QString* error = nullptr);

    void printButtonAction();
    void shareButtonAction();
    void confirmButtonAction();
    void cancelButtonAction();
    void sharePDFFile(const QString& path);
    // Opens the test summary editor over the window; what it stores shows in the pages at once.
    void summaryEditorButtonAction();

    UIReportTableView* menuTableView() const { return menuTableView_; }
    UIReportBriefView* briefView() const { return briefView_; }
    UIReportTabularSummeryView* tabularView() const { return tabularView_; }
    // Kinds 3-7 on screen.
    UIReportPreviewPane* pane(int kind) const;
    QWidget* pageView(int kind) const;
    QPushButton* printButton() const { return printButton_; }
    QPushButton* shareButton() const { return shareButton_; }
    QPushButton* summaryEditorButton() const { return summaryEditorButton_; }
    // Shown under every page kind while the test is unfinished or its recording cannot be read.
    QLabel* unreadNote() const { return unreadNote_; }

signals:
    // The window is gone (Confirm or Cancel); the test's events may have changed.
    void reportClosed();

private:
    QRect design(qreal x, qreal y, qreal width, qreal height) const;
    void buildPageViews(const QRect& frame);
    void buildUnreadNote();
    QPushButton* button(const QString& title, qreal x, bool filled, qreal width = 232);
    void bindPreviews();
    void eventsChanged();
    // The test summary editor saved a corrected resting pressure or recomputed ST results.
    void testCorrected();
    // Saves the test as it is in memory; false (and told) when the store could not be written.
    bool storeTest();
    // What the store holds of the test and its ST results, for Cancel.
    void keepConfirmedSummary();
    void finish(bool confirmed);
    // One page of the report still to be made, on the base sheet it is given.
    struct PageMaker
    {
        QString caption;
        std::function<QImage(const QImage& sheet)> make;
    };
    // Gets the page count, their captions and a source of numbered pages; false when it failed.
    using PageWrite = std::function<bool(qsizetype count, const ReportOutput::PageSource& page,
                                         const QStringList& captions)>;

    // The included pages in report order, none made yet.
    QList<PageMaker> pageMakers();
    // Hands the report to `write`, each page numbered "n/total" as it is made; a cancelled build
    // ends it as a page that could not be made would.
    bool writePages(const PageWrite& write);

    NSStressTestDataManager* files_;
    float scale_;
    StressTest* test_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    UIReportTableView* menuTableView_ = nullptr;
    UIReportBriefView* briefView_ = nullptr;
    UIReportTabularSummeryView* tabularView_ = nullptr;
    std::array<UIReportPreviewPane*, 5> panes_{};
    UIReportTrendsView trendsView_;
    UIReportSampleCardiacView cardiacView_;
    UIReportECGView ecgView_;
    UIReportMarkView markView_;
    UIReportPanoView panoView_;
    QPushButton* printButton_ = nullptr;
    QPushButton* shareButton_ = nullptr;
    QPushButton* summaryEditorButton_ = nullptr;
    QLabel* unreadNote_ = nullptr;
    StoredValuesSnapshot confirmed_;
    bool closed_ = false;
    bool cancelled_ = false;   // the user stopped the last build: nothing to tell
    // The folder the last printed pages were written into, as opened: the printer reads them
    // through it, never by a name another account could change meanwhile.
    std::shared_ptr<const SharedFolder> printedPages_;
};

} // namespace corvana
