/*
 * Opens the patient pop-over through its controller, as the patient list does, and checks what it
 * allows, reports and stores. open() attaches handlers that write each result as a line into
 * outcomes, so a test can tell added, changed, cancelled and opened apart and see that nothing
 * else was reported. The state of the main screen is set before opening, because it decides
 * whether the form can be edited and the history shown. Tests about stored photos call restart()
 * and fetch the patient again, so that they see the store and not the object in memory.
 */
#include "app/patients/UIPatientDetailMenuTableViewCell.h"
#include "app/patients/UIPatientHistoryTableViewCell.h"
#include "app/patients/UIPatientDetailViewController.h"
#include "app/patients/UIPatientHistoryView.h"
#include "app/patients/UIPatientInformationView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBirthdayView.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "tests/app/patients/PatientsTestSupport.h"

#include <QBuffer>
#include <QImage>

namespace corvana {
namespace test {
namespace {

class PatientDetail : public PatientScreens
{
protected:
    void TearDown() override
    {
        // The pop-over goes before the base class takes down what it uses. The QPointer turns null
        // when a test has deleted the controller itself, and deleting null does nothing.
        delete detail.data();
        PatientScreens::TearDown();
    }

    // Opened as the patient list opens it.
    UIPatientDetailView* open(Patient* patient)
    {
        // Assigning here does not delete an earlier controller, so a test that opens twice has to
        // delete the first one in between.
        detail = new UIPatientDetailViewController;
        detail->setPreferredContentSize(UIPatientDetailViewController::openerContentSize());
        detail->setPatient(patient);
        detail->setCancelHandler([this] { outcomes << QStringLiteral("cancel"); });
        detail->setChangedHandler([this](Patient* changed) { outcomes << QStringLiteral("changed ") + changed->name(); });
        detail->setAddPatienHandler([this](Patient* added) { outcomes << QStringLiteral("added ") + added->name(); });
        detail->setOpenStressTestHandler([this](StressTest* test) { outcomes << QStringLiteral("open ") + test->URI(); });
        // Size, patient and handlers are all set before the pop-over is presented, and pending
        // events are processed before its view is handed to the test.
        detail->present();
        QCoreApplication::processEvents();
        return detail->detailView();
    }

    static QImage redSquare()
    {
        // Deliberately 60 by 40 and not square, so that a test can tell whether the photo was
        // brought to a square.
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }

    QPointer<UIPatientDetailViewController> detail;
    QStringList outcomes;
};

struct StateCase
{
    int64_t state;
    bool editable;
    bool history; // for a patient with tests
};

// What the pop-over offers in each main screen state.
const StateCase kStates[] = {
    {0, true, true},  {5, true, false},  {1, false, false}, {2, false, false},
    {3, false, false}, {4, false, false}, {8, false, false}, {6, false, true},
};

// States 0 and 5 allow editing, 0 and 6 allow the history, and 1 to 4 and 8 allow neither.
TEST_F(PatientDetail, EditableAndHistoryFollowTheMainScreenState)
{
    Patient* patient = readyPatient();
    // Without a stored test the history would be refused in any state, and the table could not
    // show the effect of the state.
    savedTest(patient);
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.state);
        mainScreen.state = c.state;
        UIPatientDetailView* view = open(patient);
        EXPECT_EQ(view->editable(), c.editable);
        EXPECT_EQ(view->informationView()->saveButton()->isEnabled(), c.editable);
        EXPECT_EQ(view->menuCell(1)->available(), c.history);
        delete detail.data();
    }
}

TEST_F(PatientDetail, HistoryWithoutTestsIsRefusedAndInformationComesBack)
{
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    UIPatientDetailView* view = open(patient);
    EXPECT_TRUE(view->editable());
    view->selectMenuRow(1);
    // The patient is stored but has no test, so choosing the history row brings up this message,
    // and the selection falls back to the information row.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Can NOT show history. / ")});
    answer(QStringLiteral("OK"));
    EXPECT_EQ(view->selectedMenuRow(), 0);
    EXPECT_FALSE(view->isShowingHistory());
}

TEST_F(PatientDetail, ShowHistoryOpensTheHistoryPageWhateverTheEntry)
{
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    UIPatientDetailView* view = open(patient);
    // The direct call does not go through the check of the menu row: for a patient without tests,
    // too, the page opens and row 1 is selected.
    detail->showHistory();
    EXPECT_TRUE(view->isShowingHistory());
    EXPECT_EQ(view->selectedMenuRow(), 1);
}

TEST_F(PatientDetail, SizesAsOpenedAndAsAsked)
{
    open(nullptr);
    const float scale = zkStressTestGlobal::uiScaleFactor();
    // The size the opener asked for is kept as the preferred size, while the view inside has a
    // slightly different design size of its own: 2273 by 1703 instead of 2240 by 1704.
    EXPECT_EQ(detail->preferredContentSize(), QSizeF(2240 * scale, 1704 * scale));
    EXPECT_EQ(detail->detailView()->size(), QSizeF(2273 * scale, 1703 * scale).toSize());
}

TEST_F(PatientDetail, NewPatientGetsNoPhotoAndIsReportedAsAdded)
{
    UIPatientDetailView* view = open(nullptr);
    EXPECT_FALSE(view->menuCell(1)->available());
    EXPECT_EQ(view->informationView()->saveButton()->title(), QStringLiteral("Next"));
    // A patient who is not yet stored cannot take a photo, so the picked image is dropped without
    // a trace in the view.
    view->didPickImage(redSquare());
    EXPECT_TRUE(view->faceImage().isNull());

    UIPatientInformationView* form = view->informationView();
    form->firstNameTextField()->setText(QStringLiteral("Jan"));
    form->lastNameTextField()->setText(QStringLiteral("Novak"));
    form->genderButtonAction(form->maleButton());
    form->birthDateView()->setBirthday(QDate(1970, 1, 2));
    // Names, gender and birthday are filled in before saving. The single outcome has to be
    // "added", with no "changed" beside it.
    form->saveButtonAction();
    EXPECT_EQ(outcomes, QStringList{QStringLiteral("added Jan Novak")});
}

TEST_F(PatientDetail, ChosenTestIsHandedOn)
{
    Patient* patient = readyPatient();
    // The test is stored before the pop-over opens, so that the history already has a row to tap.
    StressTest* test = savedTest(patient);
    UIPatientHistoryTableViewCell* row = open(patient)->historyView()->cells().first();
    emit row->tapped(row);
    EXPECT_EQ(outcomes, QStringList{QStringLiteral("open ") + test->URI()});
}

// A photo picked and then closed away must not reach the store with some later save.
TEST_F(PatientDetail, ClosedPopOverLeavesThePhotoAsStored)
{
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    UIPatientDetailView* view = open(patient);
    view->didPickImage(redSquare());
    // The picked photo lives in the view at first; the patient's own bytes are written only by a
    // save in the form, which is why closing leaves them empty.
    EXPECT_FALSE(view->faceImage().isNull());
    view->closeButton()->click();
    EXPECT_EQ(outcomes, QStringList{QStringLiteral("cancel")});

    EXPECT_TRUE(patient->faceimage().isEmpty());
    ASSERT_TRUE(patient->save()); // any later save, by the test screen for one
    restart();
    EXPECT_TRUE(Patient::myPatients()->first()->faceimage().isEmpty());
}

TEST_F(PatientDetail, SavedPhotoIsSquaredAndStored)
{
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    UIPatientDetailView* view = open(patient);
    view->didPickImage(redSquare());
    view->informationView()->saveButtonAction();
    EXPECT_EQ(outcomes, QStringList{QStringLiteral("changed Anna Keller")});
    restart();
    // Read from a freshly loaded patient, because the object used before the restart would only
    // show what was in memory.
    const QImage stored = QImage::fromData(Patient::myPatients()->first()->faceimage(), "PNG");
    ASSERT_FALSE(stored.isNull());
    const int side = qRound(UIPatientDetailView::kFaceSize * zkStressTestGlobal::uiScaleFactor());
    // One pixel of tolerance allows for rounding when the design size is scaled. Width and height
    // must still be equal, although the source was 60 by 40.
    EXPECT_NEAR(stored.width(), side, 1);
    EXPECT_EQ(stored.width(), stored.height()); // stretched, not cropped
}

TEST_F(PatientDetail, PhotoIsOfferedOnlyWhileTheFormSaves)
{
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    mainScreen.state = 4;
    EXPECT_FALSE(open(patient)->takeFaceImageButton()->isEnabled());
    // The first pop-over is removed before the state changes and the next one opens, since open()
    // would otherwise lose the only pointer to it.
    delete detail.data();
    mainScreen.state = 0;
    EXPECT_TRUE(open(patient)->takeFaceImageButton()->isEnabled());
}

} // namespace
} // namespace test
} // namespace corvana
