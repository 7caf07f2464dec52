/*
 * Checks the patient list screen: search, its two views (a grid and a table), removal, and the
 * ways from a patient to a test, the history and the edit form. The grid and the table work on one
 * shared array, so a search or removal must show in both. The fixture's main screen is the
 * delegate; it collects requests and says which test is open, and that test protects its patient
 * from removal. Patients are saved before the screen is shown or loaded, as it lists what is
 * stored.
 */
#include "app/patients/PatientCell.h"
#include "app/patients/PatientPictures.h"
#include "app/patients/UIPatientCollectionView.h"
#include "app/patients/UIPatientDetailViewController.h"
#include "app/patients/UIPatientHistoryTableViewCell.h"
#include "app/patients/UIPatientHistoryView.h"
#include "app/patients/UIPatientInformationView.h"
#include "app/patients/UIPatientListViewController.h"
#include "app/patients/UIPatientTableView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "tests/app/patients/PatientsTestSupport.h"

#include <QBuffer>
#include <QLineEdit>
#include <QTest>

namespace corvana {
namespace test {
namespace {

class PatientList : public PatientScreens
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PatientScreens::SetUp());
        screen = std::make_unique<UIPatientListViewController>();
        // Requests from the screen end up in mainScreen.requests, and the screen asks it about the
        // open test.
        screen->setDelegate(&mainScreen);
    }
    void TearDown() override
    {
        // The screen goes first, as it refers to the delegate and to patients of the base fixture.
        screen.reset();
        PatientScreens::TearDown();
    }

    // Starts from a ready patient with the given last name, then replaces the first name and
    // address and saves. A failed save is noted with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    Patient* patient(const QString& first, const QString& last, const QString& address = {})
    {
        Patient* made = readyPatient(last);
        made->firstname = first;
        made->address = address;
        EXPECT_TRUE(made->save());
        return made;
    }
    // In the order of the shared array, read through the grid; it holds for the table too,
    // whichever of the two is on show.
    QStringList shownNames() const
    {
        QStringList names;
        for (Patient* shown : *screen->collectionView()->patientsArray())
            names << shown->name();
        return names;
    }
    void search(const QString& text)
    {
        screen->searchField()->setText(text);
        // Return submits the text through the field's own key handling, as a user would.
        QTest::keyClick(screen->searchField(), Qt::Key_Return);
    }

    std::unique_ptr<UIPatientListViewController> screen;
};

// A search text and the full names it must find, in the order shown: the patient saved last comes
// first.
struct SearchCase
{
    const char* text;
    QStringList found;
};

// First and last names only, anywhere inside, whatever the case and accents; the text is
// plain text, never a pattern.
TEST_F(PatientList, SearchFindsFirstOrLastNamesIgnoringCaseAndAccents)
{
    patient(QStringLiteral("Zoë"), QStringLiteral("Müller"), QStringLiteral("Hauptstrasse 1"));
    patient(QStringLiteral("Anna"), QStringLiteral("Keller"));
    patient(QStringLiteral("Jan"), QStringLiteral("O'Brien_50%"));
    screen->show();
    // The text may differ in case and accent: MULL finds Müller, zoe finds Zoë. It may also stand
    // inside a name: ell is in Keller but not in Müller. An empty text finds all three.
    const SearchCase cases[] = {
        {"MULL", {QStringLiteral("Zoë Müller")}},
        {"zoe", {QStringLiteral("Zoë Müller")}},
        {"ell", {QStringLiteral("Anna Keller")}},
        {"haupt", {}},                                  // address is not searched
        {"%", {QStringLiteral("Jan O'Brien_50%")}},     // a wildcard is a plain character
        {"_", {QStringLiteral("Jan O'Brien_50%")}},
        {"'", {QStringLiteral("Jan O'Brien_50%")}},
        {"nobody", {}},
        {"", {QStringLiteral("Jan O'Brien_50%"), QStringLiteral("Anna Keller"), QStringLiteral("Zoë Müller")}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.text);
        search(QString::fromUtf8(c.text));
        EXPECT_EQ(shownNames(), c.found);
        // Compares the arrays themselves, not their contents: both views must hold the same one,
        // or they could drift apart.
        EXPECT_EQ(screen->myTableView()->patientsArray(), screen->collectionView()->patientsArray());
    }
}

TEST_F(PatientList, ReopeningShowsEveryoneAndKeepsTheSearchText)
{
    patient(QStringLiteral("Anna"), QStringLiteral("Keller"));
    patient(QStringLiteral("Jan"), QStringLiteral("Novak"));
    screen->show();
    search(QStringLiteral("nov"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Jan Novak")});
    // Reopening drops the filter but not the text: the field still says nov while both patients
    // are listed.
    screen->closeView();
    screen->show();
    EXPECT_EQ(shownNames().size(), 2);
    EXPECT_EQ(screen->searchField()->text(), QStringLiteral("nov"));
}

TEST_F(PatientList, TableHasAHeaderRowAndOneRowPerPatient)
{
    screen->show();
    screen->listStyleChanged(screen->listButton());
    EXPECT_FALSE(screen->showsGrid());
    // With no patients the header is the one row left, so the number of rows is the number of
    // patients plus one.
    EXPECT_EQ(screen->myTableView()->numberOfRows(), 1);
    patient(QStringLiteral("Anna"), QStringLiteral("Keller"));
    patient(QStringLiteral("Jan"), QStringLiteral("Novak"));
    // These patients were added while the screen was open, so it has to load again before they
    // count: a header and two patients make three.
    screen->loadAllPatients();
    EXPECT_EQ(screen->myTableView()->numberOfRows(), 3);
    // Taps the rows one after the other. The last one must end up selected, and the first must get
    // its white background back, as only one row is marked at a time.
    for (PatientCell* row : screen->myTableView()->cells())
        emit row->tapped(row);
    PatientCell* chosen = screen->myTableView()->cells().last();
    EXPECT_EQ(screen->myTableView()->selectedRow(), chosen);
    EXPECT_EQ(chosen->palette().color(QPalette::Window), QColor::fromRgbF(0.96f, 0.99f, 0.98f));
    EXPECT_EQ(screen->myTableView()->cells().first()->palette().color(QPalette::Window), QColor(Qt::white));
    screen->listStyleChanged(screen->girdButton());
    // Pressing the style that is already on must keep it, not switch back to the table.
    screen->listStyleChanged(screen->girdButton());
    EXPECT_TRUE(screen->showsGrid());
    EXPECT_TRUE(screen->girdButton()->isSelected());
    EXPECT_FALSE(screen->listButton()->isSelected());
}

TEST_F(PatientList, HistoryButtonOnlyForPatientsWithTests)
{
    Patient* tested = patient(QStringLiteral("Anna"), QStringLiteral("Keller"));
    savedTest(tested);
    patient(QStringLiteral("Jan"), QStringLiteral("Novak"));
    screen->show();
    // The casts give both views one common type for the loop.
    for (PatientItemsView* view : {static_cast<PatientItemsView*>(screen->collectionView()),
                                   static_cast<PatientItemsView*>(screen->myTableView())}) {
        // Builds the cells anew, so both views can be checked whichever of them is on show.
        view->reloadData();
        for (PatientCell* cell : view->cells())
            EXPECT_EQ(cell->historyButton()->isEnabled(), cell->patient() == tested) << cell->patient()->name().toStdString();
    }
}

TEST_F(PatientList, FaceFollowsPhotoThenGender)
{
    Patient* woman = patient(QStringLiteral("Anna"), QStringLiteral("Keller"));
    const QSize size(40, 40);
    EXPECT_EQ(PatientCell::faceFor(*woman, size), PatientPictures::picture(QStringLiteral("female_face"), size));
    // Codes 0 and 3 both fall back to the neutral picture, so a code without its own face is not
    // shown as a woman or a man.
    for (const int64_t unknown : {int64_t(0), int64_t(3)}) {
        woman->gender = unknown;
        EXPECT_EQ(PatientCell::faceFor(*woman, size), PatientPictures::picture(QStringLiteral("unknow_face"), size));
    }
    // The gender is 3 by now, so a blue pixel can only come from the photo. PNG keeps colours
    // exactly, which allows an exact comparison after the 8 by 8 picture is scaled up to 40 by 40.
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    woman->faceimage = png;
    EXPECT_EQ(PatientCell::faceFor(*woman, size).pixel(2, 2), QColor(Qt::blue).rgb());
}

TEST_F(PatientList, RemovalAsksThenDeletesExactlyThatPatient)
{
    patient(QStringLiteral("Anna"), QStringLiteral("Keller"));
    patient(QStringLiteral("Jan"), QStringLiteral("Novak"));
    screen->show();
    screen->listStyleChanged(screen->listButton());
    PatientCell* row = screen->myTableView()->cells().last(); // Anna Keller, changed least recently
    row->deleteButton()->click();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Remove patient? / Do you want to remove  patient?")});
    answer(QStringLiteral("Cancel"));
    // Still the header and two patients; the same row is then pressed again, so it has to survive
    // the Cancel.
    EXPECT_EQ(screen->myTableView()->numberOfRows(), 3);

    row->deleteButton()->click();
    answer(QStringLiteral("Remove"));
    EXPECT_EQ(screen->myTableView()->numberOfRows(), 2);
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Jan Novak")}); // the grid shares the array
    // The shared array only shows what is on the screen; the restart proves that the right patient
    // left the store.
    restart();
    ASSERT_EQ(Patient::myPatients()->size(), 1);
    EXPECT_EQ(Patient::myPatients()->first()->name(), QStringLiteral("Jan Novak"));
}

// The patient of the test on the main screen stays, with the test.
TEST_F(PatientList, ThePatientOfTheMainScreensTestCannotBeRemoved)
{
    Patient* anna = patient(QStringLiteral("Anna"), QStringLiteral("Keller"));
    // The open test belongs to Anna, and this link alone protects her; her record is otherwise
    // like that of any patient with a test.
    mainScreen.test = savedTest(anna);
    mainScreen.state = 4;
    screen->show();
    screen->collectionView()->cells().first()->deleteButton()->click();
    answer(QStringLiteral("Remove"));
    // An ASSERT, because first() on an empty list in the next line would be invalid.
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().startsWith(QStringLiteral("Warning / ")));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Anna Keller")});
    restart();
    EXPECT_EQ(Patient::myPatients()->size(), 1);
}

TEST_F(PatientList, RequestsGoToTheMainScreen)
{
    Patient* anna = patient(QStringLiteral("Anna"), QStringLiteral("Keller"));
    StressTest* test = savedTest(anna);
    screen->show();
    PatientCell* tile = screen->collectionView()->cells().first();
    tile->addButton()->click();
    tile->historyButton()->click();
    // Becomes null by itself when the pop-over is deleted, so it can still be asked about
    // afterwards.
    QPointer<UIPatientDetailViewController> detail = screen->detailViewController();
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->detailView()->isShowingHistory());
    UIPatientHistoryTableViewCell* row = detail->detailView()->historyView()->cells().first();
    emit row->tapped(row);
    // No event loop runs here, so deletions put off with deleteLater() are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deleted or merely hidden, both count as closed.
    EXPECT_TRUE(!detail || !detail->isVisible());
    EXPECT_EQ(mainScreen.requests,
              (QStringList{QStringLiteral("new Anna Keller"), QStringLiteral("show ") + test->URI()}));
}

TEST_F(PatientList, EditedPatientIsShownInPlaceAndThePopOverCloses)
{
    patient(QStringLiteral("Anna"), QStringLiteral("Keller"));
    patient(QStringLiteral("Jan"), QStringLiteral("Novak"));
    screen->show();
    // Anna was saved first and so stands last. The edit makes her the patient changed most
    // recently, yet she must keep her place while the screen stays open, which is why last() is
    // asked again below.
    screen->collectionView()->cells().last()->editButton()->click();
    QPointer<UIPatientDetailViewController> detail = screen->detailViewController();
    ASSERT_TRUE(detail);
    UIPatientInformationView* form = detail->detailView()->informationView();
    form->firstNameTextField()->setText(QStringLiteral("Anne"));
    form->saveButtonAction();
    // Lets a pending deletion of the pop-over happen before it is asked whether it has closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!detail || !detail->isVisible());
    EXPECT_EQ(screen->collectionView()->cells().last()->patient()->name(), QStringLiteral("Anne Keller"));
    EXPECT_EQ(shownNames().size(), 2);
}

} // namespace
} // namespace test
} // namespace corvana
