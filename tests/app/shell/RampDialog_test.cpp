/*
 * Types values into the ramp dialog and checks when Next is offered, what it hands to the handler
 * and what the dialog proposes with and without a patient. The fixture shows the dialog and keeps
 * the handler's last call in an optional, so an empty one means that nothing was handed on.
 */
#include "app/records/Patient.h"
#include "app/records/RecordStore.h"
#include "app/shell/UIRampAutoAskViewController.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/util/Tolvane.h"
#include "tests/app/shell/ShellFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace corvana {
namespace test {

namespace {

constexpr float kScale = 0.375f;

class RampDialogTest : public testing::Test
{
protected:
    RampDialogTest()
    {
        // The handler gets minutes before power, the reverse of the order in which the cases fill
        // the fields.
        dialog.setHandler([this](int minutes, float power) { answer = std::make_pair(minutes, power); });
        dialog.show();
    }
    // What the clinician types, replacing the proposal.
    void type(UIStandardInputTextField* field, const QString& text)
    {
        // With the old text selected the first key replaces it. An empty text sends no key, so
        // Backspace has to delete the selection.
        field->selectAll();
        QTest::keyClicks(field, text);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
    }

    // Members are built in the order they are declared: the application must stay above the
    // dialog, as no widget can be made before it.
    QApplication& app = qtApp();
    UIRampAutoAskViewController dialog{kScale};
    std::optional<std::pair<int, float>> answer;
};

struct RampCase
{
    const char* power;
    const char* minutes;
    bool offered;
};

} // namespace

// "Next" hands the values on only while both are in range: 250 W, 0 or 50 min and text that
// is no number never reach the ramp.
TEST_F(RampDialogTest, NextOnlyForValuesInRange)
{
    // Includes the values next to the limits, such as 10 and 9 W or 49 and 50 min. "099" and "07"
    // are refused for their leading zero, though 99 W and 7 min lie in range.
    const RampCase cases[] = {
        {"75", "15", true},  {"10", "1", true},    {"200", "49", true},  {"250", "15", false},
        {"9", "15", false},  {"abc", "15", false}, {"100", "0", false},  {"100", "50", false},
        {"", "15", false},   {"120", "x", false},  {"099", "15", false}, {"150", "07", false},
    };
    for (const RampCase& c : cases) {
        type(dialog.powerInput(), QString::fromLatin1(c.power));
        type(dialog.durationInput(), QString::fromLatin1(c.minutes));
        // Forgets the answer of an earlier accepted case, which would otherwise count for this
        // one.
        answer.reset();
        QTest::mouseClick(dialog.nextButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.nextButton()->isEnabled(), c.offered) << c.power << " W, " << c.minutes << " min";
        EXPECT_EQ(answer.has_value(), c.offered) << c.power << " W, " << c.minutes << " min";
        if (!c.offered) {
            EXPECT_TRUE(dialog.isVisible());
        }
        // An accepted Next hides the dialog, so it is shown again for the next case.
        dialog.show();
    }
    type(dialog.powerInput(), QStringLiteral("200"));
    type(dialog.durationInput(), QStringLiteral("49"));
    QTest::mouseClick(dialog.nextButton(), Qt::LeftButton);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->first, 49);
    EXPECT_FLOAT_EQ(answer->second, 200.0f);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(RampDialogTest, WithoutAPatientProposes75WattsFor15Minutes)
{
    EXPECT_EQ(dialog.powerInput()->text(), QStringLiteral("75"));
    EXPECT_EQ(dialog.durationInput()->text(), QStringLiteral("15"));
    // Without a patient the label's 85 W and the proposed 75 W differ; with one, both show the
    // same figure.
    EXPECT_EQ(dialog.mainLabel()->text(), QStringLiteral("Ref.max power 85 W"));
    EXPECT_TRUE(dialog.nextButton()->isEnabled());
    saveScreenshot(&dialog, QStringLiteral("ramp_dialog"));
    type(dialog.powerInput(), QStringLiteral("250"));
    saveScreenshot(&dialog, QStringLiteral("ramp_dialog_out_of_range"));
}

TEST_F(RampDialogTest, ProposesThePatientsReferencePower)
{
    TempDocuments docs;
    // Closed here so that the patient goes to a store in the temporary folder, and again at the
    // end, before that folder is removed.
    RecordStore::close();
    Patient* patient = Patient::createPatient();
    // Ten days past the 60th birthday, so the age is 60 on whatever day the test runs.
    patient->birthday = QDate::currentDate().addYears(-60).addDays(-10);
    patient->gender = 2;
    patient->weight = 65.0f;
    patient->height = 165.0f;
    const int32_t expected = Tolvane::expectedPowerWithGenderMale(false, 60, 65.0f, 165.0f);

    dialog.setPatient(patient);
    EXPECT_EQ(dialog.powerInput()->text(), QString::number(expected));
    EXPECT_EQ(dialog.mainLabel()->text(), QStringLiteral("Ref.max power %1 W").arg(expected));
    EXPECT_EQ(expected % 10, 0);
    RecordStore::close();
}

} // namespace test
} // namespace corvana
