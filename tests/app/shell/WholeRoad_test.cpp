// A clinician's whole road through the program as launched on the demo ECG, only by what a user
// presses and types: a new patient from the left panel's "+", the resting ECG and its confirm
// screen, the exercise with a typed blood pressure, a marked symptom, hold, the next stage and
// recovery, End, the report window with each of its pages, the test summary editor opened from
// it and the report's PDF, Confirm, and the test opened again from the patient's history with
// its report.
#include "app/control/MainScreenState.h"
#include "app/monitor/UIBPTextField.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UILevelCellView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/ProgressMarker.h"
#include "app/monitor/UIManualEventViewController.h"
#include "app/monitor/UITopView.h"
#include "app/patients/PatientCell.h"
#include "app/patients/UIPatientCollectionView.h"
#include "app/patients/UIPatientDetailView.h"
#include "app/patients/UIPatientDetailViewController.h"
#include "app/patients/UIPatientHistoryTableViewCell.h"
#include "app/patients/UIPatientHistoryView.h"
#include "app/patients/UIPatientInformationView.h"
#include "app/patients/UIPatientListViewController.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTestLevel.h"
#include "app/records/STStressResult.h"
#include "app/report/UIReportBriefSTControlView.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportPagePreview.h"
#include "app/report/UIReportPreviewPane.h"
#include "app/report/UIReportSummeryViewController.h"
#include "app/report/UIReportTableView.h"
#include "app/report/UIReportTabularSummeryTableViewCell.h"
#include "app/report/UIReportTabularSummeryView.h"
#include "app/report/UIReportViewController.h"
#include "app/resting/StaticECGConfirmViewController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/LiveScreen.h"
#include "app/shell/UIStartControlButton.h"
#include "app/shell/UIStartControlButtonWithSelector.h"
#include "app/shell/UIStartControlView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBirthdayView.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/OffscreenScreen.h"
#include "tests/support/ShownTexts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace corvana {
namespace test {

namespace {

// The resting ECG needs its minimum at the demo's real-time pace; the rest answers in seconds.
constexpr int kRestingWaitMs = 180000;
constexpr int kWaitMs = 60000;
constexpr int kPanoLead = 7; // V2

void typeInto(QWidget* field, const QString& text)
{
    click(field);
    QTest::keyClicks(field, text);
}

std::string box(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The fields, pull-downs and push buttons of `window` that their parent cuts: each draws its
// border at its edges, and Qt clips a widget to its parent.
QStringList cutControls(QWidget* window)
{
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool bordered = qobject_cast<QLineEdit*>(widget) || qobject_cast<UIStandardSelectButton*>(widget) ||
                              qobject_cast<QPushButton*>(widget);
        if (!bordered || !widget->isVisibleTo(window) || widget->parentWidget()->rect().contains(widget->geometry()))
            continue;
        cut.append(QStringLiteral("%1 at %2 is cut by its %3 %4")
                       .arg(QString::fromLatin1(widget->metaObject()->className()),
                            QString::fromStdString(box(widget->geometry())),
                            QString::fromLatin1(widget->parentWidget()->metaObject()->className()),
                            QString::fromStdString(box(widget->parentWidget()->rect()))));
    }
    return cut;
}

// The road on 1366x768, 1920x1080 and 2560x1440 screens, the main window as wide as the screen;
// the windows it opens are sized from that screen.
class WholeRoad : public OffscreenScreen, public LaunchedProgram, public ::testing::WithParamInterface<int>
{
protected:
    // All three screens are 16:9.
    WholeRoad() : OffscreenScreen(QSize(GetParam(), GetParam() * 9 / 16))
    {
        screenWidth = GetParam();
        settings().store().setValue(QStringLiteral("Print_Pano_Lead"), kPanoLead);
        settings().store().saveSettings();
        launch();
    }

    int64_t state() const { return driver->state(); }
    std::size_t recordedSeconds() const { return driver->recordedSeconds(); }
    UILeftView& left() const { return main->live().left(); }
    UIMainProgressView& bar() const { return main->live().bar(); }
    // What the clinician sees at this step, named with the window's width.
    void look(QWidget* widget, const QString& step) const
    {
        saveScreenshot(widget, QStringLiteral("road_%1_%2").arg(GetParam()).arg(step));
    }
    // A window the program opens on its own, as a clinician sees it: whole on the screen, its
    // fields and buttons not cut by what holds them, no text out of it or across another.
    void lookAtWindow(QWidget* window, const QString& step) const
    {
        look(window, step);
        const QRect screen = window->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(window->frameGeometry()))
            << step.toStdString() << ": the window's frame " << box(window->frameGeometry()) << " leaves the screen "
            << box(screen);
        const QStringList faults = cutControls(window) + strayTexts(window, seenTexts(window));
        EXPECT_TRUE(faults.isEmpty()) << step.toStdString() << ":\n" << faults.join(u'\n').toStdString();
    }
    // As lookAtWindow, and every text whole in its widget. (The report's pages are left out: the
    // measured ink of their small fonts runs up to 3 pixels past glyphs drawn whole.)
    void lookAtForm(QWidget* window, const QString& step) const
    {
        lookAtWindow(window, step);
        const QStringList cut = cutTexts(shownTexts(window));
        EXPECT_TRUE(cut.isEmpty()) << step.toStdString() << ":\n" << cut.join(u'\n').toStdString();
    }

    // A command of the menu bar, opened and clicked as a user does.
    void menuCommand(const QString& title)
    {
        QMenuBar* bar = delegate.window()->menuBar();
        for (QAction* top : bar->actions()) {
            QMenu* menu = top->menu();
            if (!menu)
                continue;
            for (QAction* action : menu->actions()) {
                if (action->text() != title)
                    continue;
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
                ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }, kWaitMs)) << "the menu opens";
                ASSERT_TRUE(action->isEnabled()) << title.toStdString();
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no menu command " << title.toStdString();
    }

    // The test summary editor opened from the report: "ReCauculate ST" puts the recording's
    // ST back over a value typed into the summary, and a corrected resting pressure reaches
    // the summary and the table.
    void correctTheSummary(UIReportViewController* report, StressTest* test)
    {
        clickRow(report->menuTableView(), 0);
        ASSERT_TRUE(waitUntil([&] { return report->currentKind() == UIReportViewController::kSummary; }, kWaitMs));
        UIReportBriefView* summary = report->briefView();
        ASSERT_FALSE(test->stResults().isEmpty());
        UIReportBriefSTControlView* row = summary->stControlViews().first();
        const QString typed = QStringLiteral("9.99");
        retype(row->stInputField(), typed);
        QPushButton* opener = buttonTitled(report, QStringLiteral("Test Summary"));
        ASSERT_NE(opener, nullptr) << "the report offers no way to the test summary editor";
        click(opener);
        auto* editor = waitForVisible<UIReportSummeryViewController>();
        ASSERT_NE(editor, nullptr) << "the test summary editor";
        click(editor->resetButton());
        ASSERT_TRUE(waitUntil([&] { return row->stInputField()->text() != typed; }, kWaitMs))
            << "the summary still shows the typed ST";
        retype(editor->sysStaticInput(), QStringLiteral("128"));
        retype(editor->diaStaticInput(), QStringLiteral("82"));
        lookAtForm(editor, QStringLiteral("test_summary"));
        QPointer<UIReportSummeryViewController> watched(editor);
        click(editor->confirmButton());
        ASSERT_TRUE(waitUntil([&] { return !watched || !watched->isVisible(); }, kWaitMs))
            << "Confirm closes the editor; alert: " << visibleAlert().toStdString();
        EXPECT_EQ(summary->bpRestSysInput()->string().toStdString(), "128");
        EXPECT_EQ(summary->bpRestDiaInput()->string().toStdString(), "82");
        lookAtWindow(report, QStringLiteral("report_corrected"));
        bool tabled = false;
        for (const UIReportTabularSummeryTableViewCell* cell : report->tabularView()->cells())
            tabled |= cell->label(UIReportTabularSummeryTableViewCell::BP)->text() == QStringLiteral("128/82");
        EXPECT_TRUE(tabled) << "the table shows the corrected resting pressure";
    }
    static void retype(QLineEdit* field, const QString& text)
    {
        click(field);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

} // namespace

TEST_P(WholeRoad, ATestFromANewPatientToItsReportByTheProgramsOwnScreens)
{
    // No print service here: the launch warns, and the clinician acknowledges it.
    auto* printerWarning = waitForVisible<QMessageBox>();
    ASSERT_NE(printerWarning, nullptr);
    EXPECT_EQ(printerWarning->windowTitle(), AppDelegate::kPrinterTitle);
    click(printerWarning->button(QMessageBox::Ok));
    ASSERT_TRUE(waitUntil([] { return !visible<QMessageBox>(); }, kWaitMs));
    ASSERT_TRUE(delegate.startDemo());
    ASSERT_TRUE(waitUntil([&] { return left().heartValueLabel()->text().toInt() > 0; }, kWaitMs))
        << "the demo's heart rate shows at home";

    // "+" opens an empty patient form; Save registers the patient and prepares the test.
    click(left().createPatientButton());
    auto* form = waitForVisible<UIPatientDetailViewController>();
    ASSERT_NE(form, nullptr) << "the new-patient form";
    EXPECT_EQ(form->patient(), nullptr);
    UIPatientInformationView* info = form->detailView()->informationView();
    typeInto(info->firstNameTextField(), QStringLiteral("Eva"));
    typeInto(info->lastNameTextField(), QStringLiteral("Lindqvist"));
    click(info->femaleButton());
    UIStandardBirthdayView* birthday = info->birthDateView();
    pickFromList(birthday->yearSelectButton(), QStringLiteral("1962"));
    pickFromList(birthday->monthSelectButton(), QStringLiteral("4"));
    pickFromList(birthday->daySelectButton(), QStringLiteral("12"));
    pickFromList(info->heightButton(), QStringLiteral("168 cm"));
    pickFromList(info->weightButton(), QStringLiteral("64 kg"));
    lookAtForm(form, QStringLiteral("new_patient"));
    click(info->saveButton());
    ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kPrepared; }, kWaitMs))
        << "the saved patient's test is prepared; alert: " << visibleAlert().toStdString();
    Patient* patient = left().currentPatient();
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(patient->name(), QStringLiteral("Eva Lindqvist"));

    // Start, the resting ECG, its confirm screen.
    UIStartControlView* row = main->startControlView();
    ASSERT_NE(row, nullptr);
    click(row->startButton());
    ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kResting; }, kWaitMs))
        << visibleAlert().toStdString();
    StressTest* test = main->currentTest();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->ecg_device_info(), QStringLiteral("Demo"));
    EXPECT_EQ(test->panoLead(), kPanoLead);
    ASSERT_TRUE(waitUntil([&] { return row->staticButton()->isEnabled(); }, kRestingWaitMs));
    click(row->staticButton());
    auto* confirm = waitForVisible<StaticECGConfirmViewController>();
    ASSERT_NE(confirm, nullptr) << "the resting ECG's confirm screen";
    click(confirm->closeButton());
    ASSERT_TRUE(waitUntil([&] { return !visible<StaticECGConfirmViewController>(); }, kWaitMs));

    // The exercise.
    ASSERT_TRUE(waitUntil([&] { return row->runButton()->isEnabled(); }, kWaitMs));
    click(row->runButton());
    ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kExercise; }, kWaitMs));
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 2; }, kWaitMs)) << "seconds are recorded";

    // A typed pressure shows in the left panel and on the bar.
    typeInto(left().systolicField(), QStringLiteral("150"));
    typeInto(left().diastolicField(), QStringLiteral("90"));
    QTest::keyClick(left().diastolicField(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return left().systolicLabel()->text() == QStringLiteral("150"); }, kWaitMs));
    EXPECT_EQ(left().diastolicLabel()->text(), QStringLiteral("90"));
    EXPECT_EQ(bar().markers(ProgressMarker::Kind::BPResult).size(), 1);

    // Mark: a symptom chosen in the pop-over and saved.
    click(left().addEventButton());
    auto* mark = waitForVisible<UIManualEventViewController>();
    ASSERT_NE(mark, nullptr) << "the manual event pop-over";
    const QString symptom = QStringLiteral("Chest pain");
    pickFromList(mark->selectButton(), symptom);
    lookAtForm(mark, QStringLiteral("mark"));
    click(mark->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !visible<UIManualEventViewController>(); }, kWaitMs)) << "Save closes it";
    ASSERT_EQ(test->myManualevents().size(), 1);
    EXPECT_TRUE(test->myManualevents().first()->manualSaved());
    EXPECT_EQ(test->myManualevents().first()->symptom(), symptom);

    // Hold, then release.
    StandardStateButton* hold = main->live().top().frozenButton();
    click(hold);
    EXPECT_TRUE(hold->isSelected());
    const std::size_t held = recordedSeconds();
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= held + 2; }, kWaitMs)) << "recording goes on";
    click(hold);
    EXPECT_FALSE(hold->isSelected());

    // The next stage, then recovery, from the bar.
    const QList<StressTestLevel*> stages = test->myLevels();
    ASSERT_GE(stages.size(), 3);
    ASSERT_FALSE(stages[1]->isRecoveryLevel());
    ASSERT_TRUE(driver->jumpTo(stages[1])) << "the next stage runs";
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= held + 4; }, kWaitMs));
    ASSERT_TRUE(driver->jumpToRecovery()) << "recovery runs";
    const std::size_t atRecovery = recordedSeconds();
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= atRecovery + 2; }, kWaitMs));
    look(delegate.window(), QStringLiteral("recovery"));

    // End completes the test and opens it for review.
    click(left().endButton());
    ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kReview; }, kWaitMs));
    EXPECT_EQ(main->currentTest(), test);
    look(delegate.window(), QStringLiteral("review"));

    // The report: each page kind shows, the PDF is written where the clinician chose, Confirm.
    ASSERT_EQ(bar().markers(ProgressMarker::Kind::ManualEvent).size(), 1);
    QPointer<ProgressMarker> markBeforeReport = bar().markers(ProgressMarker::Kind::ManualEvent).first();
    UIReportViewController* report = openReport();
    ASSERT_NE(report, nullptr) << "the report window";
    EXPECT_EQ(report->test(), test);
    for (int r = 0; r < report->menuTableView()->count(); ++r) {
        const int kind = UIReportTableView::kindOfRow(r);
        clickRow(report->menuTableView(), r);
        ASSERT_TRUE(waitUntil([&] { return report->currentKind() == kind; }, kWaitMs)) << "row " << r;
        EXPECT_TRUE(report->pageView(kind)->isVisible()) << "kind " << kind;
        if (UIReportPreviewPane* pane = report->pane(kind)) {
            EXPECT_TRUE(waitUntil([&] { return !pane->preview()->image().isNull(); }, kWaitMs)) << "kind " << kind;
        }
        lookAtWindow(report, QStringLiteral("report_%1").arg(kind));
    }
    ASSERT_NO_FATAL_FAILURE(correctTheSummary(report, test));
    const float recomputedST = test->stResults().first()->st();
    // Share writes the PDF into Documents and offers to keep a copy under another name.
    click(report->shareButton());
    auto* saveAs = waitForVisible<QFileDialog>(kWaitMs * 3);
    ASSERT_NE(saveAs, nullptr) << "the PDF's save dialog; alert: " << visibleAlert().toStdString();
    auto* name = saveAs->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("road.pdf"));
    look(saveAs, QStringLiteral("save_pdf"));
    QAbstractButton* save = saveAs->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
    // The dialog reads its folder in the background before it takes a name.
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }, kWaitMs)) << name->text().toStdString();
    click(save);
    const QString pdf = docs.filePath(QStringLiteral("road.pdf"));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(pdf).size() > 0; }, kWaitMs))
        << "the copy is kept; alert: " << visibleAlert().toStdString();
    const QString pdfFacts = toolOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(pdfFacts.contains(QStringLiteral("Pages:"))) << pdfFacts.toStdString();
    click(buttonTitled(report, QStringLiteral("Confirm")));
    ASSERT_TRUE(waitUntil([&] { return !visible<UIReportViewController>(); }, kWaitMs));
    EXPECT_TRUE(markBeforeReport.isNull()) << "Confirm has the bar draw its markers again";
    EXPECT_EQ(bar().markers(ProgressMarker::Kind::ManualEvent).size(), 1);
    EXPECT_EQ(bar().markers(ProgressMarker::Kind::BPResult).size(), 1);
    ASSERT_NE(test->printBPResult(), nullptr);
    EXPECT_EQ(test->printBPResult()->systolic(), 128.0f);
    EXPECT_EQ(test->staticECG()->bpResult()->diastolic(), 82.0f);
    EXPECT_NEAR(test->stResults().first()->st(), recomputedST, 1e-3f);

    // The patient list, the patient's history, the test opened again with its report.
    menuCommand(QStringLiteral("Patients"));
    UIPatientListViewController& list = UIPatientListViewController::defaultPatientViewController();
    PatientCell* cell = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (cell = DemoDriver::patientCell(patient)) != nullptr; }, kWaitMs))
        << "the patient's tile";
    click(cell->historyButton());
    UIPatientDetailViewController* detail = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        detail = visible<UIPatientDetailViewController>();
        return detail && detail->detailView()->isShowingHistory() &&
               !detail->detailView()->historyView()->cells().isEmpty();
    }, kWaitMs)) << "the patient's history";
    lookAtForm(detail, QStringLiteral("history"));
    UIPatientHistoryTableViewCell* stored = detail->detailView()->historyView()->cells().first();
    EXPECT_EQ(stored->stressTest(), test);
    QTest::mouseClick(stored, Qt::LeftButton, {}, stored->datetimeLabel()->geometry().center());
    ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kReview && main->currentTest() == test &&
                                       !list.isVisible(); }, kWaitMs))
        << "the stored test opens";
    ASSERT_EQ(bar().markers(ProgressMarker::Kind::ManualEvent).size(), 1);
    markBeforeReport = bar().markers(ProgressMarker::Kind::ManualEvent).first();
    UIReportViewController* again = openReport();
    ASSERT_NE(again, nullptr) << "the report of the stored test";
    EXPECT_EQ(again->test(), test);
    click(buttonTitled(again, QStringLiteral("Cancel")));
    EXPECT_TRUE(waitUntil([&] { return !visible<UIReportViewController>(); }, kWaitMs));
    EXPECT_TRUE(markBeforeReport.isNull()) << "Cancel has the bar draw its markers again";
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeRoad, ::testing::Values(1366, 1920, 2560),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace test
} // namespace corvana
