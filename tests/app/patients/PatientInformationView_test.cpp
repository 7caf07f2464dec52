/*
 * Checks the form that creates and edits a patient: the order of its checks, what a save stores,
 * and how stored values come back into the controls. Most cases fill the form through its setters
 * and slots and call saveButtonAction() directly; the body size case clicks through the pull-down
 * lists instead. The handler given to the form collects its reports, so a test can tell a created
 * patient, an updated one and a save that was not reported. Stored values are read after
 * restart(), from newly fetched patients, and pointers from before it are left alone.
 */
#include "app/patients/UIPatientInformationView.h"

#include "app/settings/SettingsStore.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsUnitView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBirthdayView.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/controls/UIStandardSelectViewController.h"
#include "tests/app/patients/PatientsTestSupport.h"

#include <QFile>
#include <QListWidget>
#include <QTest>

namespace corvana {
namespace test {
namespace {

class PatientForm : public PatientScreens
{
protected:
    void SetUp() override
    {
        // Stops here if the base fixture failed, so that no form is built without its
        // surroundings.
        ASSERT_NO_FATAL_FAILURE(PatientScreens::SetUp());
        form = std::make_unique<UIPatientInformationView>(QRectF(0, 0, 1700, 1704), 1.0f);
        // The handler writes into reports through this, so the form must not outlive the fixture;
        // TearDown() destroys it first.
        form->setHandler([this](bool created) { reports.append(created); });
    }
    void TearDown() override
    {
        form.reset();
        PatientScreens::TearDown();
    }

    // Sets gender and birthday only when asked and never clears them, so a form that is filled a
    // second time keeps the earlier choice. A case that needs them unset starts with a new form.
    void fill(const QString& first, const QString& last, bool gender, std::optional<QDate> birthday)
    {
        form->firstNameTextField()->setText(first);
        form->lastNameTextField()->setText(last);
        if (gender)
            form->genderButtonAction(form->femaleButton());
        if (birthday)
            form->birthDateView()->setBirthday(*birthday);
    }

    std::unique_ptr<UIPatientInformationView> form;
    // One entry for each call of the handler: true for a newly created patient, false for an
    // update. Empty means that no save was reported.
    QList<bool> reports;
};

// One filling of the form and the warning it must give. The two flags say whether gender and
// birthday are filled in, not with what: the test uses the female button and 12 April 1961.
struct CheckCase
{
    const char* first;
    const char* last;
    bool gender;
    bool birthday;
    const char* warning; // nullptr: the form saves
};

// The checks run in order and stop at the first failure.
const CheckCase kChecks[] = {
    {"", "Keller", true, true, "First name is unavailable."},
    {"", "", false, false, "First name is unavailable."},
    {"Abcdefghijklmnopqrstu", "Keller", true, true, "First name is too long: 21 characters, at most 20."},
    {"Ann4", "Keller", true, true, "First name is unavailable."},
    {"-", "Keller", true, true, "First name is unavailable."},   // no letter
    {"Anna", "O'Brien;", true, true, "Last name is unavailable."},
    {"Anne-Marie", "Lopez-Garcia", true, true, nullptr},
    {"Se\u00e1n", "O'Brien", true, true, nullptr},
    {"J\u00fcrgen", "M\u00fcller", true, true, nullptr},
    {"Ju\u0308rgen", "O\u2019Neill", true, true, nullptr}, // a combining umlaut, a typographic apostrophe
    {"Martin Jr.", "King", true, true, nullptr},
    {"\u0410\u043d\u043d\u0430", "\u039d\u03b9\u03ba\u03bf\u03bb\u03ac\u03bf\u03c5", true, true, nullptr},
    {"Anna", "", true, true, "Last name is unavailable."},
    {"Anna", "Keller", false, false, "Gender not set."},
    {"Anna", "Keller", true, false, "Birthday not set."},
    {"Anna", "Keller", true, true, nullptr},
    {"\u674e \u534e", "Wang", true, true, nullptr}, // CJK with a blank
};

// With the live screen's answers: a real name is taken as typed.
class LiveAnswers : public PatientForm
{
};

TEST_F(LiveAnswers, ChecksNamesGenderAndBirthdayInOrder)
{
    for (const CheckCase& c : kChecks) {
        SCOPED_TRACE(c.first);
        // A new form for each case, because fill() cannot take back the gender or birthday of the
        // case before. It gets no handler, as nothing is saved here.
        form = std::make_unique<UIPatientInformationView>(QRectF(0, 0, 1700, 1704), 1.0f);
        fill(QString::fromUtf8(c.first), QString::fromUtf8(c.last), c.gender,
             c.birthday ? std::optional(QDate(1961, 4, 12)) : std::nullopt);
        const auto failed = form->failedCheck();
        // A form that passes gives no value. Both that and a null warning become an empty string
        // here, so one comparison serves both outcomes and a failure prints the text.
        EXPECT_EQ(failed.value_or(QString()).toStdString(), c.warning ? c.warning : "");
    }
}

TEST_F(PatientForm, FailedCheckWarnsAndStoresNothing)
{
    // The names pass and the birthday is set, so the missing gender is the only thing that can
    // stop this save.
    fill(QStringLiteral("Anna"), QStringLiteral("Keller"), false, QDate(1961, 4, 12));
    form->saveButtonAction();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Warning / Gender not set.")});
    answer(QStringLiteral("OK"));
    EXPECT_TRUE(reports.isEmpty());
    // A refused save must not leave a patient behind in the form either, or the next press would
    // count as an update.
    EXPECT_EQ(form->patient(), nullptr);
    EXPECT_TRUE(Patient::myPatients()->isEmpty());
}

TEST_F(PatientForm, NewPatientIsCreatedWithUnknownPacemakerAndNoBodySize)
{
    // A null patient puts the form into its mode for a new patient, which the button title Next
    // shows; with an existing patient it reads Save.
    form->setPatient(nullptr);
    EXPECT_EQ(form->saveButton()->title(), QStringLiteral("Next"));
    fill(QStringLiteral("Anna"), QStringLiteral("Keller"), true, QDate(1961, 4, 12));
    form->emailTextField()->setText(QStringLiteral("anna@example"));
    form->saveButtonAction();
    form->saveButtonAction();
    EXPECT_EQ(reports, (QList<bool>{true, false})); // the second press updates the same patient
    // Code 3 is the unknown choice, which a new form has without any press. In the stored patient
    // it becomes a value that is not set, as checked below.
    EXPECT_EQ(form->pacemakerCode(), 3);

    restart();
    const QList<Patient*> stored = *Patient::myPatients();
    ASSERT_EQ(stored.size(), 1);
    Patient* patient = stored.first();
    EXPECT_EQ(patient->name(), QStringLiteral("Anna Keller"));
    // Gender 2 is what the female button pressed by fill() stores.
    EXPECT_EQ(patient->gender(), 2);
    EXPECT_EQ(patient->birthday(), QDate(1961, 4, 12));
    EXPECT_EQ(patient->height(), 0.0f);
    EXPECT_EQ(patient->weight(), 0.0f);
    EXPECT_FALSE(patient->pacemaker.isSet()); // unknown, never "no" or "yes"
    EXPECT_EQ(patient->email(), QStringLiteral("anna@example")); // only shown as invalid
    EXPECT_FALSE(patient->internal_identifier().isEmpty());
}

TEST_F(PatientForm, PacemakerChoiceSurvivesTheStore)
{
    // The codes as pacemakerCode() gives them: yes 1, no 2, unknown 3. The table holds getters
    // rather than buttons because each round makes its own form and so has its own buttons.
    const std::pair<UIStandardRadioSelectButton* (UIPatientInformationView::*)() const, int64_t> choices[] = {
        {&UIPatientInformationView::paceYESButton, 1},
        {&UIPatientInformationView::paceNOButton, 2},
        {&UIPatientInformationView::paceUnknownButton, 3}};
    for (const auto& [button, code] : choices) {
        form = std::make_unique<UIPatientInformationView>(QRectF(0, 0, 1700, 1704), 1.0f);
        fill(QStringLiteral("Anna"), QStringLiteral("Keller"), true, QDate(1961, 4, 12));
        form->paceButtonAction((form.get()->*button)());
        form->saveButtonAction();
        const QString key = form->patient()->objectKey();
        restart();
        Patient* stored = Patient::myPatients()->first();
        // A second form, filled only from the stored patient, shows the choice. Asking the form
        // that was pressed would prove nothing about the store.
        UIPatientInformationView reopened(QRectF(0, 0, 1700, 1704), 1.0f);
        reopened.setPatient(stored);
        EXPECT_EQ(reopened.pacemakerCode(), code);
        // Leaves the store empty for the next round, where first() must be that round's patient
        // and not this one.
        Patient::removePatient(stored);
        Q_UNUSED(key);
    }
}

TEST_F(PatientForm, EditingShowsThePatientAndSavesChanges)
{
    // The ready patient is Anna Keller, female, born 12 April 1961, with 168 cm and 64.5 kg; the
    // expectations below rest on these values.
    Patient* patient = readyPatient();
    patient->pacemaker = true;
    patient->descrip = QStringLiteral("Hypertension");
    ASSERT_TRUE(patient->save());
    form->setPatient(patient);
    EXPECT_EQ(form->saveButton()->title(), QStringLiteral("Save"));
    EXPECT_EQ(form->firstNameTextField()->text(), QStringLiteral("Anna"));
    EXPECT_TRUE(form->femaleButton()->isSelected());
    EXPECT_EQ(form->pacemakerCode(), 1);
    EXPECT_EQ(form->heightButton()->inner(), 168.0f);
    EXPECT_EQ(form->birthDateView()->birthday(), QDate(1961, 4, 12));

    // The phrase goes behind the text already in the field, with a blank between: Hypertension
    // becomes Hypertension Diabetes.
    form->historyButtonAction(); // the main screen's phrase picker appends a phrase
    form->lastNameTextField()->setText(QStringLiteral("Keller Berg"));
    form->saveButtonAction();
    // The form was given a stored patient, so the save is reported as an update.
    EXPECT_EQ(reports, QList<bool>{false});
    restart();
    Patient* stored = Patient::myPatients()->first();
    EXPECT_EQ(stored->lastname(), QStringLiteral("Keller Berg"));
    EXPECT_EQ(stored->descrip(), QStringLiteral("Hypertension Diabetes"));
    // The weight was not touched in the form, and its half kilogram must come through the save.
    EXPECT_EQ(stored->weight(), 64.5f);
}

// The application's body units for as long as it lives; the settings are shared by the process.
class BodyUnits
{
public:
    // The old values are read in the initializer list, before the body overwrites them; reading
    // them later would only save the new unit.
    explicit BodyUnits(uint32_t unit) : before_{value(kHeight), value(kWeight)}
    {
        store().setValue(kHeight, qint64(unit));
        store().setValue(kWeight, qint64(unit));
    }
    // Runs at the end of the scope, also when a failed ASSERT returns early, so the tests after it
    // find the units as they were.
    ~BodyUnits()
    {
        store().setValue(kHeight, before_[0]);
        store().setValue(kWeight, before_[1]);
    }

private:
    // Fetched at each use, so the object holds no reference to the settings, only the two old
    // values.
    static SettingsStore& store() { return SettingsViewController::defaultSettings().store(); }
    static QVariant value(const QString& key) { return store().value(key); }
    static inline const QString kHeight = QStringLiteral("HeightUnit");
    static inline const QString kWeight = QStringLiteral("WeightUnit");
    QVariant before_[2];
};

// The pull-down's list opened by a click, as a user opens it.
UIStandardSelectViewController* openList(UIStandardSelectButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    // The list is not reached through the button, so it is searched for among all widgets of the
    // application. Only a visible one counts, since closed lists of other buttons may still exist.
    // Null if the click opened none.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* list = qobject_cast<UIStandardSelectViewController*>(widget); list && list->isVisible())
            return list;
    }
    return nullptr;
}

// Clicks the list's row of that text, or the row it marks as the current choice.
void pick(UIStandardSelectButton* button, const QString& text = {})
{
    // ASSERT needs a function that returns void, and a failed one leaves only this function, not
    // the test that called it.
    UIStandardSelectViewController* list = openList(button);
    ASSERT_NE(list, nullptr);
    QListWidget* rows = list->tableView();
    const QList<QListWidgetItem*> found = rows->findItems(text, Qt::MatchExactly);
    // Without a text the current row is taken and the search result is ignored. With a text that
    // is not in the list, value(0) gives null instead of reading past an empty list, and the next
    // line reports it.
    QListWidgetItem* row = text.isEmpty() ? rows->currentItem() : found.value(0);
    ASSERT_NE(row, nullptr) << "no row " << text.toStdString();
    // An item view gets its mouse events through the viewport, and visualItemRect() is given in
    // the viewport's coordinates.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(row).center());
    // A pick must also close the list; one left open could be taken by openList() for the next
    // button's list.
    ASSERT_FALSE(list->isVisible());
}

// Whole-number lists cannot show 64.5 kg or 168.4 cm: what is stored stays, saved untouched
// or with the marked entry picked again, until the user picks another entry.
TEST_F(PatientForm, StoredBodySizeStaysUntilAnotherIsPicked)
{
    // Worked out from 64.5 kg and 168.4 cm: rounded they are 65 kg and 168 cm; in the other units
    // 142.2 lb and 66.3 inches, shown as 142 lb and 5 ft 6 in. Writing a shown value back would
    // therefore change the stored one.
    const struct
    {
        const char* label;
        uint32_t unit;
        const char* weightShown;
        const char* heightShown;
        const char* otherWeight;
    } cases[] = {
        {"metric", kUnitMetric, "65 kg", "168 cm", "70 kg"},
        {"imperial", kUnitImperial, "142 lb", "5 ft 6 in", "150 lb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Lives for one round, so the old units are back before the next round sets its own.
        const BodyUnits units(c.unit);
        Patient* patient = readyPatient();
        patient->height = 168.4f;
        ASSERT_TRUE(patient->save());
        // Loads the patients anew and builds a form on the stored one. The returned pointer
        // belongs to this load and is good until the next restart.
        const auto reopen = [this] {
            restart();
            form = std::make_unique<UIPatientInformationView>(QRectF(0, 0, 1700, 1704), 1.0f);
            form->setPatient(Patient::myPatients()->first());
            // The lists are opened and picked from with mouse events, so the form has to be on the
            // screen and active.
            form->show();
            QApplication::setActiveWindow(form.get());
            return form->patient();
        };
        // Checking also reopens, so each step below starts with a form filled from what the step
        // before has stored.
        const auto expectStored = [&reopen](float kg, float cm, const char* after) {
            const Patient* stored = reopen();
            EXPECT_EQ(stored->weight(), kg) << after;
            EXPECT_EQ(stored->height(), cm) << after;
        };

        reopen();
        EXPECT_EQ(form->weightButton()->title(), c.weightShown);
        EXPECT_EQ(form->heightButton()->title(), c.heightShown);
        form->saveButtonAction();
        expectStored(64.5f, 168.4f, "an untouched save");

        // Picking the marked entry is a user action that changes nothing: 65 kg is picked, and
        // 64.5 must stay in the store.
        pick(form->weightButton());
        pick(form->heightButton());
        EXPECT_EQ(form->weightButton()->title(), c.weightShown);
        form->saveButtonAction();
        expectStored(64.5f, 168.4f, "the marked entries picked again");

        pick(form->weightButton(), c.otherWeight);
        EXPECT_EQ(form->weightButton()->title(), c.otherWeight);
        // The value behind the entry is in kilograms in both unit systems; 150 lb is about 68.04
        // kg. It is read from the button, so the test does not repeat the conversion.
        const float otherKg = form->weightButton()->inner();
        EXPECT_NE(otherKg, 64.5f);
        form->saveButtonAction();
        expectStored(otherKg, 168.4f, "another weight picked");
        // The way back: the stored kilograms must give the same text as the entry that was picked.
        EXPECT_EQ(UISettingsUnitView::weightStringWith(otherKg), c.otherWeight);

        // The form goes before the patient it shows is removed. The store is then empty, so
        // first() finds the right patient in the next round.
        form.reset();
        Patient::removePatient(Patient::myPatients()->first());
    }
}

TEST_F(PatientForm, GenderZeroSelectsNoButton)
{
    Patient* patient = readyPatient();
    // Changed in memory only; the form reads it from the object. The names are valid, so the
    // checks get as far as the gender.
    patient->gender = 0;
    form->setPatient(patient);
    EXPECT_EQ(form->genderCode(), 0);
    EXPECT_EQ(form->failedCheck(), std::optional(QStringLiteral("Gender not set.")));
}

TEST_F(PatientForm, ReadOnlyFormOffersNoSave)
{
    form->setEditable(false);
    EXPECT_FALSE(form->saveButton()->isEnabled());
    EXPECT_FALSE(form->firstNameTextField()->isEnabled());
    EXPECT_FALSE(form->maleButton()->isEnabled());
    EXPECT_TRUE(form->medicalHistoryTextView()->isReadOnly());
    // Goes back to editable on the same form, since the lock must be undone completely and not
    // just set.
    form->setEditable(true);
    EXPECT_TRUE(form->saveButton()->isEnabled());
    EXPECT_FALSE(form->medicalHistoryTextView()->isReadOnly());
}

// A save that does not reach the file is told, and the pop-over is not told of a success.
TEST_F(PatientForm, FailedSaveIsToldAndNotReported)
{
    // Closed first, so that the file can be replaced and the next save has to open what is then on
    // the disk.
    RecordStore::close();
    QFile notADatabase(docs.filePath(QString::fromLatin1(RecordStore::kFileName)));
    // Opening for writing only empties the file, so nothing of the real store is left in front of
    // or behind the text.
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write("not a database");
    notADatabase.close();

    fill(QStringLiteral("Anna"), QStringLiteral("Keller"), true, QDate(1961, 4, 12));
    form->saveButtonAction();
    EXPECT_TRUE(reports.isEmpty());
    // Looks for this one text among the boxes, so further warnings about the broken file do not
    // fail the test.
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Warning / The patient could not be saved.")))
        << boxTexts().join(u'\n').toStdString();
}

} // namespace
} // namespace test
} // namespace corvana
