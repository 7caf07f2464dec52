// What the patient form saves comes back from the test's archive: a text typed longer than an
// archive may carry is held to that length as it is typed, so a test made here is never refused
// by the import for its own patient.
#include "app/patients/UIPatientInformationView.h"
#include "app/records/StressImportExportObject.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "tests/app/records/RecordingFilesTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace corvana::test {
namespace {

constexpr int kSeconds = 12;
// The test does not name a limit. Whatever a field keeps of these 300 letters is what has to come
// back.
constexpr int kTyped = 300;

struct TypedField
{
    const char* name;
    // A pointer to a const member function fits this type: std::function calls it on the form
    // passed as the argument.
    std::function<UIStandardInputTextField*(const UIPatientInformationView&)> field;
    std::function<QString(const Patient&)> stored;
};

class PatientArchive : public RecordingFiles
{
protected:
    // A finished test of the patient: its exercise recorded in one stage.
    void finishTest()
    {
        // Recording comes first, then its completion as exercise, then the stage that covers the
        // same 12 seconds. Saving comes last, so the stored test includes the stage's real
        // duration.
        record(kSeconds);
        files.completedECGsWithDuration(float(kSeconds), NSStressTestDataManager::kRunning);
        StressTestLevel* made = stage(test_, 10.0f, QStringLiteral("Stress 1"), 60.0f);
        made->duration_real = float(kSeconds);
        ASSERT_TRUE(test_->save());
    }
};

TEST_F(PatientArchive, EveryTextTypedInTheFormComesBackFromTheTestsArchive)
{
    const std::vector<TypedField> fields{
        {"ID", &UIPatientInformationView::idTextField, [](const Patient& p) { return p.identifier(); }},
        {"Address", &UIPatientInformationView::addressTextField, [](const Patient& p) { return p.address(); }},
        {"Tel", &UIPatientInformationView::telTextField, [](const Patient& p) { return p.mobile(); }},
        {"Email", &UIPatientInformationView::emailTextField, [](const Patient& p) { return p.email(); }},
        {"Department", &UIPatientInformationView::departmentInput, [](const Patient& p) { return p.department(); }},
        {"Ref.MD", &UIPatientInformationView::refDoctorInput, [](const Patient& p) { return p.refMD(); }},
        {"Technician", &UIPatientInformationView::techDoctorInput, [](const Patient& p) { return p.technician(); }},
    };
    UIPatientInformationView form(QRectF(0, 0, 1700, 1704), 1.0f);
    form.setPatient(patient_);
    form.show();
    for (const TypedField& typed : fields) {
        UIStandardInputTextField* field = typed.field(form);
        // Text the patient already had would count towards the length and mix with the typed
        // letters, so each field starts empty.
        field->clear();
        QTest::keyClicks(field, QString(kTyped, QLatin1Char('a')));
    }
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    // The message is built only on failure, when the optional does hold a text; on success it is
    // not dereferenced.
    ASSERT_FALSE(form.failedCheck().has_value()) << form.failedCheck()->toStdString();
    // An ASSERT inside finishTest() leaves only that function, so the wrapper is needed to end the
    // test here too.
    ASSERT_NO_FATAL_FAILURE(finishTest());
    const QString archive = docs.filePath(QStringLiteral("typed.trevan"));
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive));

    QString error;
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive, &error);
    ASSERT_NE(imported, nullptr) << "the import refuses the test: " << error.toStdString();
    // The import has to find the patient that already exists instead of adding a second one; the
    // loop below then reads from that same object.
    ASSERT_EQ(imported->patient(), patient_);
    for (const TypedField& typed : fields) {
        const QString saved = typed.stored(*patient_);
        // Checked separately because the comparison after it would also pass if both the form and
        // the record were empty.
        EXPECT_FALSE(saved.isEmpty()) << typed.name << " kept nothing of what was typed";
        EXPECT_EQ(saved, typed.field(form)->text()) << typed.name << " is saved as the form shows it";
    }
}

} // namespace
} // namespace corvana::test
