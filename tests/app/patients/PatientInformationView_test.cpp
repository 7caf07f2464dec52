#include "app/patients/UIPatientInformationView.h"

#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBirthdayView.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "tests/app/patients/PatientsTestSupport.h"

#include <QFile>

namespace corvana {
namespace test {
namespace {

class PatientForm : public PatientScreens
{
protected:
    void SetUp() override
    {
        PatientScreens::SetUp();
        form = std::make_unique<UIPatientInformationView>(QRectF(0, 0, 1700, 1704), 1.0f);
        form->setHandler([this](bool created) { reports.append(created); });
    }
    void TearDown() override
    {
        form.reset();
        PatientScreens::TearDown();
    }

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
    QList<bool> reports;
};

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
    {"Abcdefghijklmnopqrstu", "Keller", true, true, "First name is unavailable."}, // 21 letters
    {"Ann4", "Keller", true, true, "First name is unavailable."},
    {"Anne-Marie", "Keller", true, true, "First name is unavailable."},
    {"Anna", "", true, true, "Last name is unavailable."},
    {"Anna", "Keller", false, false, "Gender not set."},
    {"Anna", "Keller", true, false, "Birthday not set."},
    {"Anna", "Keller", true, true, nullptr},
    {"\u674e \u534e", "Wang", true, true, nullptr}, // CJK with a blank
};

TEST_F(PatientForm, ChecksNamesGenderAndBirthdayInOrder)
{
    for (const CheckCase& c : kChecks) {
        SCOPED_TRACE(c.first);
        form = std::make_unique<UIPatientInformationView>(QRectF(0, 0, 1700, 1704), 1.0f);
        fill(QString::fromUtf8(c.first), QString::fromUtf8(c.last), c.gender,
             c.birthday ? std::optional(QDate(1961, 4, 12)) : std::nullopt);
        const auto failed = form->failedCheck();
        EXPECT_EQ(failed.value_or(QString()).toStdString(), c.warning ? c.warning : "");
    }
}

TEST_F(PatientForm, FailedCheckWarnsAndStoresNothing)
{
    fill(QStringLiteral("Anna"), QStringLiteral("Keller"), false, QDate(1961, 4, 12));
    form->saveButtonAction();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Warning / Gender not set.")});
    answer(QStringLiteral("OK"));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(form->patient(), nullptr);
    EXPECT_TRUE(Patient::myPatients()->isEmpty());
}

TEST_F(PatientForm, NewPatientIsCreatedWithUnknownPacemakerAndNoBodySize)
{
    form->setPatient(nullptr);
    EXPECT_EQ(form->saveButton()->title(), QStringLiteral("Next"));
    fill(QStringLiteral("Anna"), QStringLiteral("Keller"), true, QDate(1961, 4, 12));
    form->emailTextField()->setText(QStringLiteral("anna@example"));
    form->saveButtonAction();
    form->saveButtonAction();
    EXPECT_EQ(reports, (QList<bool>{true, false})); // the second press updates the same patient
    EXPECT_EQ(form->pacemakerCode(), 3);

    restart();
    const QList<Patient*> stored = *Patient::myPatients();
    ASSERT_EQ(stored.size(), 1);
    Patient* patient = stored.first();
    EXPECT_EQ(patient->name(), QStringLiteral("Anna Keller"));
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
        UIPatientInformationView reopened(QRectF(0, 0, 1700, 1704), 1.0f);
        reopened.setPatient(stored);
        EXPECT_EQ(reopened.pacemakerCode(), code);
        Patient::removePatient(stored);
        Q_UNUSED(key);
    }
}

TEST_F(PatientForm, EditingShowsThePatientAndSavesChanges)
{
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

    form->historyButtonAction(); // the main screen's phrase picker appends a phrase
    form->lastNameTextField()->setText(QStringLiteral("Keller Berg"));
    form->saveButtonAction();
    EXPECT_EQ(reports, QList<bool>{false});
    restart();
    Patient* stored = Patient::myPatients()->first();
    EXPECT_EQ(stored->lastname(), QStringLiteral("Keller Berg"));
    EXPECT_EQ(stored->descrip(), QStringLiteral("Hypertension Diabetes"));
    EXPECT_EQ(stored->weight(), 64.5f);
}

TEST_F(PatientForm, GenderZeroSelectsNoButton)
{
    Patient* patient = readyPatient();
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
    form->setEditable(true);
    EXPECT_TRUE(form->saveButton()->isEnabled());
    EXPECT_FALSE(form->medicalHistoryTextView()->isReadOnly());
}

// A save that does not reach the file is told, and the pop-over is not told of a success.
TEST_F(PatientForm, FailedSaveIsToldAndNotReported)
{
    RecordStore::close();
    QFile notADatabase(docs.filePath(QString::fromLatin1(RecordStore::kFileName)));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write("not a database");
    notADatabase.close();

    fill(QStringLiteral("Anna"), QStringLiteral("Keller"), true, QDate(1961, 4, 12));
    form->saveButtonAction();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Warning / The patient could not be saved.")))
        << boxTexts().join(u'\n').toStdString();
}

} // namespace
} // namespace test
} // namespace corvana
