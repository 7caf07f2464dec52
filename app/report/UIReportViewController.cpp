/*
 * Shows a stress test's report in a dialog and turns the same page views into printed pages, a PDF
 * or a list of images. setTest binds the test to the views and takes a snapshot of its records;
 * corrections made in the table or the summary editor come back through eventsChanged and
 * testCorrected, which refresh what depends on them. Output runs through writePages, which
 * collects page makers according to the print settings and hands a writer a function that makes
 * one page at a time. The window closes through finish, which restores the snapshot unless the
 * user confirmed.
 */
#include "app/report/UIReportViewController.h"

#include "app/records/BPResult.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/RecordStore.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/STStressResult.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/ReportBuildProgress.h"
#include "app/report/ReportDrawing.h"
#include "app/report/ReportOutput.h"
#include "app/report/ReportRecordLists.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportPreviewPane.h"
#include "app/report/UIReportSummeryViewController.h"
#include "app/report/UIReportTableView.h"
#include "app/report/UIReportTabularSummeryView.h"
#include "app/report/UnreadRecordingNote.h"
#include "app/settings/UISettingsPrintView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/Tolvane.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"
#include "platform/documents/WriteFault.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace corvana {

namespace {

Q_LOGGING_CATEGORY(lcReport, "corvana.report")

constexpr qreal kDesignWidth = 2818;
constexpr qreal kDesignHeight = 2134;
constexpr qreal kMenuWidth = 500;

// Recovery stages follow their own print choice: those marked as jump targets, and any
// stage from "Recovery 1" on for a test read back from the store.
bool isRecovery(const StressTestLevel* stage, const StressTest& test)
{
    if (stage->canJumpToLevel())
        return true;
    const QList<StressTestLevel*> stages = test.myLevels();
    const qsizetype first = stages.indexOf(test.firstRecoveryLevel());
    // With the first recovery stage at index 5, stages 5 and later count as recovery. If it is not
    // in the list, indexOf gives -1 and the check on first keeps every stage from matching. The
    // const_cast serves the pointer comparison alone; the stage is not changed.
    return first >= 0 && stages.indexOf(const_cast<StressTestLevel*>(stage)) >= first;
}

bool included(const StoredObject* phase, const StressTest& test, const UISettingsPrintView& print)
{
    if (const auto* stage = dynamic_cast<const StressTestLevel*>(phase))
        return isRecovery(stage, test) ? print.printIncludeRecovery() : print.printIncludeStress();
    // Whatever is not a StressTestLevel is taken as a pre-test phase and follows that one print
    // choice.
    return print.printIncludePretest();
}

QString phaseName(const StoredObject* phase)
{
    if (const auto* stage = dynamic_cast<const StressTestLevel*>(phase))
        return stage->name();
    // The cast is unchecked, so a phase passed in must be either a StressTestLevel or a
    // StaticLevel.
    return static_cast<const StaticLevel*>(phase)->posture();
}

// The resting level's measured pressure, systolic and diastolic; zeros without one.
std::pair<float, float> restingPressure(const StressTest& test)
{
    const BPResult* measured = ReportRecordLists::restingPressure(test);
    return measured ? std::pair(measured->systolic(), measured->diastolic()) : std::pair(0.0f, 0.0f);
}

NSItemObjects leadItems()
{
    // Position and value are the same number for each item, 0 to 11, so an entry can be used
    // directly as a lead index.
    NSItemObjects items;
    for (int lead = 0; lead < 12; ++lead)
        items.append(NSItemObject(Tolvane::leadName(lead), float(lead)));
    return items;
}

} // namespace

// A null files falls back to the shared data manager, and a scale of 0 or less to the
// application's own factor. present relies on both.
UIReportViewController::UIReportViewController(NSStressTestDataManager* files, float scale, QWidget* parent)
    : QDialog(parent),
      files_(files ? files : &NSStressTestDataManager::shared()),
      scale_(scale > 0 ? scale : zkStressTestGlobal::uiScaleFactor())
{
    setWindowTitle(QStringLiteral("Report"));
    // Sized before anything is placed, because the menu, the white area and the page frame below
    // are computed from width() and height(). At scale 0.5 the window is 1409 by 1067.
    resize(preferredContentSize());
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Tolvane::colorFromHEXString(QStringLiteral("f7fafc")));
    setPalette(background);

    titleLabel_ = new QLabel(QStringLiteral("Report"), this);
    titleLabel_->setGeometry(design(102, 80, 498, 64));
    titleLabel_->setFont(ReportDrawing::font("PingFangSC-Semibold", 54 * scale_));
    titleLabel_->setStyleSheet(QStringLiteral("color: #294559; background: transparent;"));

    const int menuTop = titleLabel_->geometry().bottom() + qRound(60 * scale_);
    menuTableView_ = new UIReportTableView(QRect(0, menuTop, design(0, 0, kMenuWidth, 0).width(), height() - menuTop),
                                           scale_, this);
    menuTableView_->setHandler([this](int kind) { openView(kind); });

    auto* white = new QWidget(this);
    // QRect::right() is the last pixel inside the menu, hence the + 1 to start beside it.
    white->setGeometry(menuTableView_->geometry().right() + 1, 0, width() - menuTableView_->width(), height());
    white->setStyleSheet(QStringLiteral("background: white;"));

    const int left = menuTableView_->width();
    // At scale 1 the page area runs from y 80 to 1934, which leaves the unread note at 1944 and
    // the buttons at 1994 clear of it.
    buildPageViews(QRect(left, qRound(80 * scale_), width() - left, height() - qRound(280 * scale_)));

    const qreal w = kDesignWidth;
    auto* cancel = button(QStringLiteral("Cancel"), w - 554, false);
    auto* confirm = button(QStringLiteral("Confirm"), w - 292, true);
    printButton_ = button(QStringLiteral("Print"), w - 846, false);
    shareButton_ = button(QStringLiteral("Share"), w - 1108, false);
    // Left of Share, as wide as its title needs.
    const QString summary = QStringLiteral("Test Summary");
    // The text is measured in screen pixels, so it is divided by the scale to get design units
    // before the padding of 80 is added. At scale 0.5 a text of 120 px gives 240 + 80 = 320, and
    // the button then starts at design x 1360.
    const qreal summaryWidth = std::max<qreal>(
        232, QFontMetrics(shareButton_->font()).horizontalAdvance(summary) / scale_ + 80);
    summaryEditorButton_ = button(summary, w - 1108 - 30 - summaryWidth, false, summaryWidth);
    connect(cancel, &QPushButton::clicked, this, &UIReportViewController::cancelButtonAction);
    connect(confirm, &QPushButton::clicked, this, &UIReportViewController::confirmButtonAction);
    connect(printButton_, &QPushButton::clicked, this, &UIReportViewController::printButtonAction);
    connect(shareButton_, &QPushButton::clicked, this, &UIReportViewController::shareButtonAction);
    connect(summaryEditorButton_, &QPushButton::clicked, this, &UIReportViewController::summaryEditorButtonAction);
    // Comes after the buttons and the menu, since the note's width is what remains between the
    // menu and the summary button.
    buildUnreadNote();
    // Closing with the window's own close button stores nothing, as Cancel.
    connect(this, &QDialog::rejected, this, [this] { finish(false); });
    menuTableView_->current();
    openView(kSummary);
}

UIReportViewController::~UIReportViewController() = default;

UIReportViewController* UIReportViewController::present(StressTest* test, QWidget* parent)
{
    // The null and the 0 select the shared data manager and the default scale.
    auto* window = new UIReportViewController(nullptr, 0, parent);
    // The window deletes itself once closed, so the returned pointer must not be used after that.
    // open() returns at once, and the test has to outlive the window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setTest(test);
    window->setWindowModality(Qt::WindowModal);
    window->open();
    return window;
}

QSize UIReportViewController::preferredContentSize() const
{
    return design(0, 0, kDesignWidth, kDesignHeight).size();
}

QRect UIReportViewController::design(qreal x, qreal y, qreal width, qreal height) const
{
    return QRectF(x * scale_, y * scale_, width * scale_, height * scale_).toRect();
}

QPushButton* UIReportViewController::button(const QString& title, qreal x, bool filled, qreal width)
{
    auto* made = new QPushButton(title, this);
    // Every button shares one row at design y 1994, 80 high, which leaves 60 below it.
    const QRect frame = design(x, kDesignHeight - 140, width, 80);
    made->setGeometry(frame);
    made->setFont(ReportDrawing::font("PingFangSC-Regular", 38 * scale_));
    made->setStyleSheet(filled ? QStringLiteral("QPushButton { color: white; background: #52b6b8; border-radius: %1px; }")
                                     .arg(qRound(10 * scale_))
                               : QStringLiteral("QPushButton { color: #294559; background: white; border: 1px solid #c5e5e7;"
                                                " border-radius: %1px; } QPushButton:pressed { color: #52b6b8; }")
                                     .arg(qRound(10 * scale_)));
    return made;
}

void UIReportViewController::buildPageViews(const QRect& frame)
{
    // Created bottom to top; until a row is chosen the summary lies on top.
    for (std::size_t i = 0; i < panes_.size(); ++i)
        panes_[i] = new UIReportPreviewPane(frame, scale_, this);
    // There are no pages to count before a test is bound; bindPreviews sets the real number.
    pane(kCycles)->usePageControl(0);
    pane(kStages)->useSelector(300);
    pane(kEvents)->useSelector(280);
    pane(kDisclosure)->useSelector(280);
    // The sources read the member views at the moment a pane asks for its image. Binding another
    // test therefore needs a refresh of the pane, not a new source.
    pane(kTrends)->setSource([this](int) { return trendsView_.contentImage(0); });
    pane(kCycles)->setSource([this](int page) { return cardiacView_.contentImage(page); });
    pane(kStages)->setSource([this](int entry) {
        return ecgView_.changePreviewReportTo(entry) ? ecgView_.previewImage() : QImage();
    });
    pane(kEvents)->setSource([this](int entry) { return markView_.previewImage(entry); });
    // The lead is chosen at once, so that a report made before the pane is shown prints it.
    pane(kDisclosure)->onEntryChosen([this](int lead) { panoView_.changeToLead(lead); });
    // The entry is ignored because the handler above has already switched the viewer to that lead.
    pane(kDisclosure)->setSource([this](int) { return panoView_.contentImage(); });
    tabularView_ = new UIReportTabularSummeryView(frame, files_, scale_, this);
    connect(tabularView_, &UIReportTabularSummeryView::eventRemoved, this, &UIReportViewController::eventsChanged);
    briefView_ = new UIReportBriefView(frame, files_, scale_, this);
}

void UIReportViewController::buildUnreadNote()
{
    // Under every page kind, between the menu and the buttons: the printed pages say it in
    // their own band.
    const int left = menuTableView_->geometry().right() + qRound(60 * scale_);
    const int right = summaryEditorButton_->geometry().left() - qRound(40 * scale_);
    // Supplies just the top and the height; left and right come from the neighbouring widgets. At
    // scale 1 the band ends at 2114, 20 above the window's lower edge.
    const QRect band = design(0, kDesignHeight - 190, 0, 170);
    unreadNote_ = new QLabel(UnreadRecordingNote::text(), this);
    unreadNote_->setGeometry(left, band.top(), right - left, band.height());
    unreadNote_->setWordWrap(true);
    unreadNote_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    unreadNote_->setFont(ReportDrawing::font("PingFangSC-Medium", 36 * scale_));
    unreadNote_->setStyleSheet(QStringLiteral("color: #b03a2e; background: transparent;"));
    unreadNote_->hide();
}

UIReportPreviewPane* UIReportViewController::pane(int kind) const
{
    // The kinds from kTrends to kDisclosure must stay consecutive, as their distance from kTrends
    // is the index into panes_. The summary and the table have no pane and give null, which
    // openView checks for.
    return kind >= kTrends && kind <= kDisclosure ? panes_[std::size_t(kind - kTrends)] : nullptr;
}

QWidget* UIReportViewController::pageView(int kind) const
{
    if (kind == kSummary)
        return briefView_;
    if (kind == kTabulars)
        return tabularView_;
    return pane(kind);
}

void UIReportViewController::setTest(StressTest* test)
{
    test_ = test;
    // The data manager is switched before the views are bound, because they read the recording
    // through it while binding. A null test leaves the manager's current test as it is.
    if (test && files_->currentStressTest() != test)
        files_->setCurrentStressTest(test);
    trendsView_.setTest(test, files_);
    panoView_.setTest(test, files_);
    ecgView_.setTest(test, files_);
    markView_.setTest(test, files_);
    cardiacView_.setTest(test, files_);
    briefView_->setTest(test);
    tabularView_->setTest(test);
    const QString note = test ? UnreadRecordingNote::pageText(*test, *files_) : QString();
    unreadNote_->setText(note);
    // A note that names why the test waits may be longer than its band: a smaller letter keeps it whole.
    for (qreal size = 36; size >= 24; size -= 2) {
        // Tries 36, 34 and so on down to 24 and stops at the first size whose wrapped text fits
        // the label's height. If none fits, the note stays at 24.
        unreadNote_->setFont(ReportDrawing::font("PingFangSC-Medium", size * scale_));
        if (unreadNote_->heightForWidth(unreadNote_->width()) <= unreadNote_->height())
            break;
    }
    unreadNote_->setVisible(!note.isEmpty());
    // Must follow the binding of the views, since page counts and entry lists are read from them.
    // The snapshot comes last, so leaving without confirming leads back to the test as it stood
    // once bound.
    bindPreviews();
    keepConfirmedSummary();
}

void UIReportViewController::keepConfirmedSummary()
{
    // Covers the test and each of its ST results. It is taken at binding, after each successful
    // storeTest and after a change of events, so a restore goes back to the latest of these
    // moments. Without a test the list is empty.
    QList<StoredObject*> records;
    if (test_) {
        records.append(test_);
        for (STStressResult* result : test_->stResults())
            records.append(result);
    }
    confirmed_.take(records);
}

void UIReportViewController::bindPreviews()
{
    pane(kTrends)->showEntry(0);
    pane(kCycles)->usePageControl(cardiacView_.pageCount());
    pane(kStages)->setEntries(ecgView_.items());
    pane(kEvents)->setEntries(markView_.items());
    // The lead the viewer took from the print settings; the test's own is only saved to.
    pane(kDisclosure)->setEntries(leadItems(), int(panoView_.currentECGLead()));
}

void UIReportViewController::eventsChanged()
{
    // The removal or correction saved the store, the summary edits made so far with it.
    keepConfirmedSummary();
    // The event list and the trend markers were taken when the test was bound.
    trendsView_.setTest(test_, files_);
    markView_.setTest(test_, files_);
    pane(kTrends)->showEntry(0);
    pane(kEvents)->setEntries(markView_.items());
}

void UIReportViewController::openView(int kind)
{
    // A pane makes its page when shown and lets it go when hidden.
    for (int k = kSummary; k <= kDisclosure; ++k)
        pageView(k)->setVisible(k == kind);
    // The refit follows setVisible, so the pane is already the shown one when it is fitted. The
    // summary and the table have no pane and skip this step.
    if (UIReportPreviewPane* shown = pane(kind))
        shown->refit();
}

void UIReportViewController::summaryEditorButtonAction()
{
    if (!test_)
        return;
    auto* editor = new UIReportSummeryViewController(files_, scale_, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setTest(test_);
    // Read before the editor opens and captured by value, so the handler compares with the
    // pressure at opening. Because a missing reading counts as zeros, adding the first one is
    // noticed as a change too.
    const std::pair<float, float> before = restingPressure(*test_);
    editor->setChangedHandler([this, before] {
        // A corrected resting pressure is the one the summary prints from now on.
        if (restingPressure(*test_) != before) {
            briefView_->takeRestingPressure();
            // A successful store also renews the snapshot, so choices made in the summary form up
            // to this moment survive a later Cancel.
            storeTest();
        }
        // Runs for every change the editor reports, whether or not the resting pressure was part
        // of it.
        testCorrected();
    });
    // Connected after the editor's own action, so this runs once the results are recomputed
    // and saved.
    connect(editor->resetButton(), &QAbstractButton::clicked, this, [this] {
        briefView_->showSTResults();
        testCorrected();
    });
    editor->open();
}

void UIReportViewController::testCorrected()
{
    // The table lists the top ST events, which a recomputation may remove.
    tabularView_->setTest(test_);
    // The pages drawn straight from the test are made again when shown.
    for (int kind : {kCycles, kStages})
        pane(kind)->showEntry(pane(kind)->currentEntry());
    // Rebinds the trends and event views, refreshes their panes and renews the snapshot, so none
    // of that is repeated here.
    eventsChanged();
}

int UIReportViewController::currentKind() const
{
    int shown = 0;
    // Asks isHidden rather than isVisible, because a child of a window not yet on screen is never
    // visible although it has been chosen. With no view chosen the result stays 0.
    for (int k = kSummary; k <= kDisclosure; ++k)
        if (!pageView(k)->isHidden())
            shown = k;
    return shown;
}

// Returns recipes, not images: nothing is drawn until a maker is called with the base sheet. The
// makers capture this and pointers to the test's phases, so the test must stay bound until they
// have run. Their order is the page order of the report. Needs a test, which writePages checks
// first.
QList<UIReportViewController::PageMaker> UIReportViewController::pageMakers()
{
    const UISettingsPrintView& print = PrintPageSettings::printView();
    QList<PageMaker> makers;
    if (print.printIncludeSummary()) {
        // Long summary texts go on over further pages, numbered with the rest.
        const int summaryPages = briefView_->pageCount(UIReportBaseObject::sheetSize(PrintPageSettings::current().paperMm));
        for (int index = 0; index < summaryPages; ++index)
            makers.append({QStringLiteral("Summary"), [this, index](const QImage& sheet) {
                               return briefView_->buildReportWithBase(sheet, 0, 0, index);
                           }});
    }
    // Table and cycle pages are counted from 1, summary and event pages from 0; each maker passes
    // on the number in its own view's counting.
    if (print.printTabulars())
        for (int page = 1; page <= tabularView_->totalPages(); ++page)
            makers.append({QStringLiteral("Tabulars"), [this, page](const QImage& sheet) {
                               const QImage built = tabularView_->buildReportWithBaseImage(sheet, page);
                               if (built.isNull())
                                   qCWarning(lcReport) << "Debug for tabularView buildReportWithBaseImage failed.";
                               // A null image is handed on after the warning, and writePages
                               // reacts by dropping this page.
                               return built;
                           }});
    // The window's own page kinds: the settings cannot change while the window is open, and
    // a removal in the tabular table rebinds them.
    if (print.printTrend())
        makers.append({QStringLiteral("Trends"), [this](const QImage& sheet) { return trendsView_.buildReportWithBaseImage(sheet); }});
    if (print.printCycles())
        for (int page = 1; page <= cardiacView_.pageCount(); ++page)
            makers.append({QStringLiteral("Cycles"), [this, page](const QImage& sheet) {
                               return cardiacView_.buildReportWithBaseImage(sheet, page);
                           }});
    // A phase gets a page when its print choice is on and it has paper to show; both tests run
    // here, so such phases never enter the page count.
    for (const StoredObject* phase : UIReportECGView::levels(*test_))
        if (included(phase, *test_, print) && UIReportECGView::hasPaper(phase))
            makers.append({phaseName(phase), [this, phase](const QImage& sheet) { return ecgView_.buildPaperFor(phase, sheet); }});
    if (print.printMarks()) {
        // This list is read from the test now, while the page count comes from the bound view.
        // value() gives null past the end of the list instead of reading outside it.
        const QList<StoredObject*> events = UIReportMarkView::eventsArray(*test_);
        for (int index = 0; index < markView_.pageCount(); ++index)
            makers.append({UIReportMarkView::entryText(events.value(index), index), [this, index](const QImage& sheet) {
                               return markView_.buildReportWithBaseImage(sheet, index);
                           }});
    }
    if (print.printIncludePano())
        makers.append({QStringLiteral("Disclosure"), [this](const QImage& sheet) { return panoView_.buildReportWithBaseImage(sheet); }});
    return makers;
}

// The writer may be called several times in one build, so it has to reset its own results at the
// start. It should stop at the first null page, which means either a cancel or a page with nothing
// to show.
bool UIReportViewController::writePages(const PageWrite& write)
{
    cancelled_ = false;
    // The page function is empty in this case, so a writer must not call it when the count is 0.
    if (!test_)
        return write(0, {}, {});
    QList<PageMaker> makers = pageMakers();
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*test_);
    const QString note = UnreadRecordingNote::pageText(*test_, *files_);
    for (;;) {
        QStringList captions;
        for (const PageMaker& maker : makers)
            captions.append(maker.caption);
        const int total = int(makers.size());
        qsizetype empty = -1;
        ReportBuildProgress progress(this, total, printButton_->font());
        // Makes page k when the writer asks for it, so the pages need not all be in memory at
        // once. A null from a cancel sets cancelled_ and a null from a maker sets empty; the code
        // after the writer tells the two apart by these.
        const auto page = [&](qsizetype k) {
            if (!progress.next(k)) {
                cancelled_ = true;
                return QImage();
            }
            QImage made = makers[k].make(sheet);
            if (made.isNull()) {
                empty = k;
                return made;
            }
            // On every page, those kept in the store too: the note speaks of the test.
            if (!note.isEmpty())
                UnreadRecordingNote::draw(made, note);
            QPainter painter(&made);
            // k counts from 0 and the printed number from 1. The number is added here because the
            // total depends on how many makers are left in this round.
            UIReportBaseObject::drawPageNumber(painter, made.size(), int(k + 1), total);
            return made;
        };
        const bool written = write(total, page, captions);
        // Ends the loop when no page was empty or the user cancelled; a cancelled build counts as
        // failed even if the writer reported success. Otherwise, with five makers and the third
        // one empty, the next round has a total of 4 and the former fourth page becomes page 3.
        // Each round removes one maker, so the loop comes to an end.
        if (empty < 0 || cancelled_)
            return written && !cancelled_;
        // Seldom: a page had nothing to show. Made again without it, so that the numbers
        // count only the pages the report really holds.
        makers.removeAt(empty);
    }
}

QList<QImage> UIReportViewController::buildFullReport(QStringList* captions)
{
    QList<QImage> pages;
    const bool built =
        writePages([&pages, captions](qsizetype count, const ReportOutput::PageSource& page, const QStringList& names) {
            // Drops the pages of an earlier round, whose numbers and total no longer hold.
            pages.clear();
            for (qsizetype k = 0; k < count; ++k) {
                const QImage made = page(k);
                if (made.isNull())
                    return false;
                pages.append(made);
            }
            // Filled after the last page was made, so a failed or cancelled build leaves the
            // caller's list untouched.
            if (captions)
                *captions = names;
            return true;
        });
    // A cancelled build has no report to give.
    return built ? pages : QList<QImage>();
}

bool UIReportViewController::saveTest()
{
    if (!test_)
        return false;
    // The form and the chosen lead are dealt with first, because storeTest saves the test as it
    // stands at that moment.
    briefView_->save();
    test_->panoLead = panoView_.currentECGLead();
    return storeTest();
}

bool UIReportViewController::storeTest()
{
    // The store tells its fault when saving first fails; every later refusal is told here.
    const bool storeTells = RecordStore::shared().canSave();
    // Needs a bound test; the callers check for it. A successful save moves the snapshot forward,
    // so a later Cancel does not undo what has been stored.
    if (test_->save()) {
        keepConfirmedSummary();
        return true;
    }
    // If the store could save before this call and cannot now, it has just reported the fault
    // itself and a second message would repeat it. On the next attempt storeTells is false from
    // the start, so the alert below appears.
    if (storeTells && !RecordStore::shared().canSave())
        return false;
    const QString problem = RecordStore::shared().problem();
    Tolvane::alertWith(problem.isEmpty() ? QStringLiteral("The report's changes could not be saved.")
                                         : QStringLiteral("The report's changes could not be saved. %1").arg(problem));
    return false;
}

QStringList UIReportViewController::writePrintPages()
{
    saveTest();
    QStringList paths;
    QString error;
    QString folder;
    bool setAside = false;
    writePages([&](qsizetype count, const ReportOutput::PageSource& page, const QStringList&) {
        if (count == 0) {
            error = QStringLiteral("Nothing for print.");
            return false;
        }
        // Shared ownership keeps the opened folder alive after this method returns: printedPages_
        // holds it, and printButtonAction builds its paths from it and passes it along with the
        // print job.
        auto opened = std::make_shared<SharedFolder>();
        folder = ReportOutput::testFolder(test_->folder(), opened.get(), &error, &setAside);
        // An empty list stands for failure, with the reason left in error. A repeated round
        // replaces the list as a whole.
        paths = folder.isEmpty() ? QStringList() : ReportOutput::writePngPages(count, page, *opened, folder, &error);
        printedPages_ = std::move(opened);
        return !paths.isEmpty();
    });
    // A cancelled run ends without a message. When the pages were written but set aside, the user
    // is told both the test's usual folder and the one really used.
    if (paths.isEmpty() && !cancelled_)
        Tolvane::alertWith(error);
    else if (!paths.isEmpty() && setAside)
        Tolvane::alertWith(kPagesSetAsideText.arg(QDir::toNativeSeparators(documentsPath(test_->folder())),
                                                  QDir::toNativeSeparators(folder)));
    return paths;
}

void UIReportViewController::printButtonAction()
{
    const QStringList paths = writePrintPages();
    if (paths.isEmpty())
        return;
    // Keeps just the file name of each written page and joins it to the opened folder's path, so
    // the print job reads through the folder it is given.
    QStringList throughFolder;
    for (const QString& path : paths)
        throughFolder.append(QDir(printedPages_->path()).filePath(QFileInfo(path).fileName()));
    zkStressTestGlobal::printWithFiles(throughFolder, QString::fromLatin1(zkStressTestGlobal::kReportJobName),
                                       PrintPageSettings::printView().isPrintLandScape(), printedPages_);
}

QString UIReportViewController::buildPDF(QString* error)
{
    QString path;
    writePages([&](qsizetype count, const ReportOutput::PageSource& page, QStringList captions) {
        path.clear();
        if (count == 0)
            return false;
        // A run given up for an empty page leaves no reason behind.
        if (error)
            error->clear();
        // test_ can be used here because without a test writePages passes a count of 0, which has
        // already returned above.
        const UIReportBaseObject::PageHeader header = UIReportBaseObject::PageHeader::fromTest(*test_);
        // The captions are a copy owned by this call, so each can be extended in place to the
        // header name, the test name and the page caption.
        for (QString& caption : captions)
            caption = QStringLiteral("%1 - %2 - %3").arg(header.name, test_->name(), caption);
        const QString target = documentsPath(test_->exportPDFSuggestFileName(), true);
        // Paper wider than high gives a landscape PDF; a square sheet counts as portrait.
        const QSizeF paper = PrintPageSettings::printView().calibrationPrintingSize();
        if (!ReportOutput::writePdf(count, page, captions, target, paper.width() > paper.height(), error))
            return false;
        // Set after the file has been written, so an empty result covers a failure, a cancel and a
        // report without pages alike.
        path = target;
        return true;
    });
    return path;
}

void UIReportViewController::shareButtonAction()
{
    // As Print: the PDF leaves the system, so the record must hold what it shows.
    saveTest();
    QString error;
    const QString path = buildPDF(&error);
    if (path.isEmpty()) {
        // A cancel stays silent. An empty error means that no page was left to write, which gets
        // its own text.
        if (!cancelled_)
            Tolvane::alertWith(error.isEmpty() ? QStringLiteral("Nothing for PDF.") : error);
        return;
    }
    sharePDFFile(path);
}

void UIReportViewController::sharePDFFile(const QString& path)
{
    // No share sheet here: the clinician chooses where a copy of the PDF goes.
    auto* dialog = new QFileDialog(this, QStringLiteral("Share"), path, QStringLiteral("PDF (*.pdf)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectFile(path);
    // The path is captured by value because open() returns at once and the dialog outlives this
    // call.
    connect(dialog, &QFileDialog::fileSelected, this, [path](const QString& target) {
        // Choosing the PDF's own name leaves nothing to copy, since the file is already there.
        // Both sides are made absolute so that a relative spelling of the same path matches.
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
            return;
        // The PDF written here, never what another account put at its name while the dialog was open.
        QString name;
        bool unread = false;
        if (SharedFolder::parentOf(path, &name).copyOut(name, target, &unread))
            return;
        Tolvane::alertWith(WriteFault::notHandedOn(QStringLiteral("The PDF"), QStringLiteral("copied"), path, target,
                                                   unread, QStringLiteral("share it again")));
    });
    dialog->open();
}

void UIReportViewController::confirmButtonAction()
{
    saveTest();
    finish(true);
}

void UIReportViewController::cancelButtonAction()
{
    // After a Print or Share that stored the test, this leads back to that stored state and not to
    // the one at opening, because storeTest renewed the snapshot.
    finish(false);
}

void UIReportViewController::finish(bool confirmed)
{
    // reject() below emits rejected, which is connected to finish(false) and so enters here again.
    // Setting closed_ first ends that second call at once; without it the restore and the signal
    // would be repeated.
    if (closed_)
        return;
    closed_ = true;
    // The summary form writes some choices into the test at once; leaving without confirming
    // takes them back.
    if (!confirmed)
        confirmed_.restore();
    if (confirmed)
        accept();
    else
        reject();
    // Sent after accept or reject, so listeners find the dialog closed, and once per window thanks
    // to closed_.
    emit reportClosed();
}

} // namespace corvana
