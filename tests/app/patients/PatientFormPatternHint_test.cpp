// The patient form's fields with a pattern, typed into at the window widths of 1366, 1920 and
// 2560 point screens: a field that turns red says why on a line under it, and the line fits
// between the field and the next label. The ID, address, Tel and e-mail are saved as typed; a
// name must be put right.
#include "app/patients/UIPatientInformationView.h"
#include "app/records/Patient.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBirthdayView.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "tests/app/patients/PatientsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownTexts.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace corvana {
namespace test {
namespace {

// The form's room in the patient pop-over, right of its photo and menu.
constexpr qreal kFormX = 600;
constexpr qreal kPopOverWidth = 2273;
constexpr qreal kPopOverHeight = 1703;
// Between a field's bottom and the label below it.
constexpr qreal kRoomUnder = 40;

struct HintCase
{
    const char* name;
    UIStandardInputTextField* (UIPatientInformationView::*field)() const;
    const char* outside; // against the field's rule
    const char* inside;  // by its rule
};

const HintCase kCases[] = {
    {"id", &UIPatientInformationView::idTextField, "W4-0001", "W40001"},
    {"tel", &UIPatientInformationView::telTextField, "+41 44 123 45 67", "041 44 123 45 67"},
    {"address", &UIPatientInformationView::addressTextField, "Main St 4, Bern", "Main St 4 Bern"},
    {"email", &UIPatientInformationView::emailTextField, "anna@clinic", "anna@clinic.ch"},
    {"firstName", &UIPatientInformationView::firstNameTextField, "Ann4", "Anne-Marie"},
    {"lastName", &UIPatientInformationView::lastNameTextField, "O'Brien;", "Lopez-Garcia O'Brien"},
};

class PatientFormHint : public PatientScreens, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PatientScreens::SetUp());
        scale = zkStressTestGlobal::scaleForScreenWidth(GetParam());
        form = std::make_unique<UIPatientInformationView>(
            QRectF(0, 0, (kPopOverWidth - kFormX) * scale, kPopOverHeight * scale), scale);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), test::kDefaultWaitMs)) << "never shown";
    }
    void TearDown() override
    {
        form.reset();
        PatientScreens::TearDown();
    }

    // Typed as a user does, then left for the next field.
    void type(UIStandardInputTextField* field, const QString& text, QWidget* next)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::mouseClick(next, Qt::LeftButton);
    }
    // The texts shown in the room between the field and the label below it.
    QList<QLabel*> linesUnder(const UIStandardInputTextField* field) const
    {
        const QRect under(field->x(), field->geometry().bottom() + 1, field->width(), qRound(kRoomUnder * scale));
        QList<QLabel*> lines;
        for (QLabel* label : form->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && under.intersects(label->geometry()))
                lines.append(label);
        return lines;
    }
    bool showsRed(const UIStandardInputTextField* field) const
    {
        return field->backgroundColor() == palette::hex(palette::kInvalidBackground);
    }

    float scale = 0;
    std::unique_ptr<UIPatientInformationView> form;
};

// With the live screen's answers: a refused name says why under its field.
class LiveAnswers : public PatientFormHint
{
};

TEST_P(LiveAnswers, ARedFieldSaysWhyUnderIt)
{
    for (const HintCase& c : kCases) {
        SCOPED_TRACE(c.name);
        UIStandardInputTextField* field = (form.get()->*c.field)();
        QWidget* next = field == form->lastNameTextField() ? form->idTextField() : form->lastNameTextField();
        type(field, QString::fromUtf8(c.outside), next);
        ASSERT_TRUE(showsRed(field));
        ASSERT_EQ(linesUnder(field).size(), 1) << "no word of why the field is red";
        // Whole, inside the form, and across no other text of the form.
        QList<ShownText> texts;
        for (const ShownText& shown : shownTexts(form.get()))
            if (qobject_cast<QLabel*>(shown.widget) || qobject_cast<QLineEdit*>(shown.widget))
                texts.append(shown);
        const QStringList faults = textFaults(form.get(), texts);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        keepForLooking(form->grab().toImage(), QStringLiteral("patient_form_%1_%2").arg(QLatin1String(c.name)).arg(GetParam()));
        // Put right, the field and its line calm down.
        type(field, QString::fromUtf8(c.inside), next);
        EXPECT_FALSE(showsRed(field));
        EXPECT_TRUE(linesUnder(field).isEmpty());
    }
}

TEST_P(PatientFormHint, AnIdOutsideTheRuleIsSavedAsTyped)
{
    type(form->idTextField(), QStringLiteral("W4-0001"), form->firstNameTextField());
    type(form->firstNameTextField(), QStringLiteral("Anna"), form->lastNameTextField());
    type(form->lastNameTextField(), QStringLiteral("Keller"), form->idTextField());
    QTest::mouseClick(form->femaleButton(), Qt::LeftButton);
    form->birthDateView()->setBirthday(QDate(1961, 4, 12));
    ASSERT_EQ(linesUnder(form->idTextField()).size(), 1);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
    restart();
    ASSERT_EQ(Patient::myPatients()->size(), 1);
    EXPECT_EQ(Patient::myPatients()->first()->identifier(), QStringLiteral("W4-0001"));
}

const auto kScreenWidths = ::testing::Values(1366, 1920, 2560);
std::string widthName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Screens, PatientFormHint, kScreenWidths, widthName);
INSTANTIATE_TEST_SUITE_P(Screens, LiveAnswers, kScreenWidths, widthName);

} // namespace
} // namespace test
} // namespace corvana
