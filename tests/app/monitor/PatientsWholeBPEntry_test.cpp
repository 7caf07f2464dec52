// The blood-pressure fields never drop a digit in silence: a digit typed beyond the systolic
// field's three starts the diastolic value, a pasted pair fills both fields, and what cannot be
// taken is refused with how to type the pressure, with real key presses and pastes into the left
// column and into the manual-entry dialog.
#include "ecgtools/controls/UIStandardInputTextField.h"

#include "tests/app/monitor/LeftColumnBPEntry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QToolTip>

#include <optional>

namespace corvana {
namespace {

using test::waitUntil;

const char* const kSystolicRefused = "Invalid systolic blood pressure.";
const char* const kDiastolicRefused = "Invalid diastolic blood pressure.";
const char* const kSystolicHowTo =
    "Type the systolic pressure, 10 to 300 mmHg, then \"/\" or Return and the diastolic pressure.";
const char* const kDiastolicHowTo =
    "Type the diastolic pressure, 10 to 300 mmHg and below the systolic pressure, then Return.";

using Pressure = std::optional<std::pair<float, float>>;

class LeftColumnPressure : public test::LeftColumnBPEntry
{
protected:
    LeftColumnPressure()
        : LeftColumnBPEntry("patients_whole_bp")
    {
    }

    QString systolicText() const { return panel->systolicField()->text(); }
    QString diastolicText() const { return panel->diastolicField()->text(); }

    // The one alert on screen, with how to type the pressure under it; it is closed and the
    // panel given the keyboard again.
    void expectRefusal(const char* refusal)
    {
        const QList<QMessageBox*> alerts = test::openAlerts();
        ASSERT_EQ(alerts.size(), 1) << "one alert: " << refusal;
        EXPECT_EQ(alerts.first()->text().toStdString(), refusal);
        const bool diastolic = std::string(refusal) == kDiastolicRefused;
        EXPECT_EQ(alerts.first()->informativeText().toStdString(), diastolic ? kDiastolicHowTo : kSystolicHowTo);
        closeAlerts();
        ASSERT_TRUE(activate(panel.get()));
    }

    // Return where the keyboard is, and what it hands on: the pressure, or the refusal.
    void expectReturn(const Pressure& pressure, const char* refusal)
    {
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr) << "no field has the keyboard for Return";
        QTest::keyClick(field, Qt::Key_Return);
        if (refusal) {
            ASSERT_NO_FATAL_FAILURE(expectRefusal(refusal));
            EXPECT_TRUE(handed.empty());
            return;
        }
        EXPECT_TRUE(closeAlerts().isEmpty());
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_FLOAT_EQ(handed[0].first, pressure->first);
        EXPECT_FLOAT_EQ(handed[0].second, pressure->second);
        EXPECT_EQ(systolicText(), QString()) << "a pressure handed on empties the fields";
        EXPECT_EQ(diastolicText(), QString());
    }
};

struct TypedCase
{
    const char* keys; // "\b" is Backspace
    const char* systolic;
    const char* diastolic;
    Pressure onReturn; // none: Return is refused
    const char* refusal;
};

const TypedCase kTypedCases[] = {
    {"120/", "120", "", std::nullopt, kDiastolicRefused},
    {"14886", "148", "86", std::pair(148.0f, 86.0f), nullptr},
    {"148/86", "148", "86", std::pair(148.0f, 86.0f), nullptr},
    {"12088", "120", "88", std::pair(120.0f, 88.0f), nullptr},
    {"1488", "148", "8", std::nullopt, kDiastolicRefused},
    // Backspace in the diastolic field takes its own digits, never the systolic ones.
    {"1488\b", "148", "", std::nullopt, kDiastolicRefused},
    {"14886\b\b\b", "148", "", std::nullopt, kDiastolicRefused},
    {"1488\b90", "148", "90", std::pair(148.0f, 90.0f), nullptr},
};

TEST_P(LeftColumnPressure, TypedDigitsAllLandAndReturnHandsOnThePair)
{
    for (const TypedCase& c : kTypedCases) {
        SCOPED_TRACE(c.keys);
        handed.clear();
        ASSERT_NO_FATAL_FAILURE(clickSystolic());
        ASSERT_NO_FATAL_FAILURE(type(c.keys));
        EXPECT_TRUE(closeAlerts().isEmpty());
        EXPECT_EQ(systolicText().toStdString(), c.systolic);
        EXPECT_EQ(diastolicText().toStdString(), c.diastolic);
        EXPECT_TRUE(panel->diastolicField()->hasFocus()) << "the diastolic value is typed where it shows";
        ASSERT_NO_FATAL_FAILURE(expectReturn(c.onReturn, c.refusal));
        // Nothing typed is lost on a refused return.
        if (c.refusal) {
            EXPECT_EQ(systolicText().toStdString(), c.systolic);
            EXPECT_EQ(diastolicText().toStdString(), c.diastolic);
        }
        panel->systolicField()->clear();
        panel->diastolicField()->clear();
    }
}

struct RefusedKeyCase
{
    const char* keys; // the last one is refused
    const char* systolic;
    const char* diastolic;
    const char* refusal;
};

const RefusedKeyCase kRefusedKeyCases[] = {
    // No diastolic value can follow a systolic one out of range.
    {"9991", "999", "", kSystolicRefused},
    {"120/8000", "120", "800", kDiastolicRefused},
};

TEST_P(LeftColumnPressure, ADigitThatCannotLandIsRefusedWithHowToType)
{
    for (const RefusedKeyCase& c : kRefusedKeyCases) {
        SCOPED_TRACE(c.keys);
        ASSERT_NO_FATAL_FAILURE(clickSystolic());
        ASSERT_NO_FATAL_FAILURE(type(c.keys));
        if (std::string(c.refusal) == kDiastolicRefused && !test::openAlerts().isEmpty()) {
            look(panel.get(), "diastolic_refusal_column");
            look(test::openAlerts().first(), "diastolic_refusal");
        }
        ASSERT_NO_FATAL_FAILURE(expectRefusal(c.refusal));
        EXPECT_EQ(systolicText().toStdString(), c.systolic);
        EXPECT_EQ(diastolicText().toStdString(), c.diastolic);
        EXPECT_TRUE(handed.empty());
        panel->systolicField()->clear();
        panel->diastolicField()->clear();
    }
}

// A systolic value in the field with the keyboard at its start: the digit has nowhere to go.
TEST_P(LeftColumnPressure, ADigitBeforeAFullSystolicValueIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(clickSystolic());
    ASSERT_NO_FATAL_FAILURE(type("148"));
    panel->systolicField()->setCursorPosition(0);
    QTest::keyClick(panel->systolicField(), '1');
    ASSERT_NO_FATAL_FAILURE(expectRefusal(kSystolicRefused));
    EXPECT_EQ(systolicText().toStdString(), "148");
    EXPECT_EQ(diastolicText().toStdString(), "");
}

struct PasteCase
{
    const char* typedFirst; // into the systolic field, before the paste
    const char* pasted; // into the field with the keyboard
    const char* systolic;
    const char* diastolic;
    const char* refusal; // of the paste
};

const PasteCase kPasteCases[] = {
    {"", "152/88", "152", "88", nullptr},
    {"", "152 / 88", "152", "88", nullptr},
    {"", "152 88", "152", "88", nullptr},
    {"", " 152/88\n", "152", "88", nullptr},
    {"", " 120 ", "120", "", nullptr},
    // Into the diastolic field: the pair is the whole pressure.
    {"120/", "152/88", "152", "88", nullptr},
    {"120/", "88", "120", "88", nullptr},
    {"14", "15a/88", "14", "", kSystolicRefused},
    {"14", "14886", "14", "", kSystolicRefused},
    {"", "152/88/70", "", "", kSystolicRefused},
    {"120/", "1488", "120", "", kDiastolicRefused},
    {"120/", "eighty", "120", "", kDiastolicRefused},
};

TEST_P(LeftColumnPressure, APasteFillsBothFieldsOrIsRefusedWithHowToType)
{
    for (const PasteCase& c : kPasteCases) {
        SCOPED_TRACE(std::string(c.typedFirst) + " then pasting " + c.pasted);
        handed.clear();
        ASSERT_NO_FATAL_FAILURE(clickSystolic());
        ASSERT_NO_FATAL_FAILURE(type(c.typedFirst));
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keySequence(field, QKeySequence::Paste);
        if (c.refusal) {
            ASSERT_NO_FATAL_FAILURE(expectRefusal(c.refusal));
        } else {
            EXPECT_TRUE(closeAlerts().isEmpty());
        }
        EXPECT_EQ(systolicText().toStdString(), c.systolic);
        EXPECT_EQ(diastolicText().toStdString(), c.diastolic);
        EXPECT_TRUE(handed.empty()) << "a paste hands nothing on by itself";
        if (!c.refusal && *c.diastolic) {
            EXPECT_TRUE(panel->diastolicField()->hasFocus()) << "Return next hands the pair on";
            ASSERT_NO_FATAL_FAILURE(expectReturn(std::pair(QString::fromLatin1(c.systolic).toFloat(),
                                                           QString::fromLatin1(c.diastolic).toFloat()),
                                                 nullptr));
        }
        panel->systolicField()->clear();
        panel->diastolicField()->clear();
    }
}

// The dialog raises no alert over itself; a digit it cannot take shows what the field takes.
TEST_P(LeftColumnPressure, DialogTakesEveryTypedDigit)
{
    ASSERT_NO_FATAL_FAILURE(openDialog());
    ASSERT_NO_FATAL_FAILURE(type("14886"));
    EXPECT_EQ(dialog->sysInput()->text().toStdString(), "148");
    EXPECT_EQ(dialog->diaInput()->text().toStdString(), "86");
    ASSERT_TRUE(dialog->diaInput()->hasFocus());
    ASSERT_NO_FATAL_FAILURE(type("01"));
    EXPECT_EQ(dialog->diaInput()->text().toStdString(), "860");
    EXPECT_TRUE(waitUntil([] { return QToolTip::isVisible(); })) << "the refused digit says nothing";
    EXPECT_EQ(QToolTip::text().toStdString(), "Dia: 10 - 299");
    QToolTip::hideText();

    QGuiApplication::clipboard()->setText(QStringLiteral("152/88"));
    dialog->diaInput()->selectAll();
    QTest::keySequence(dialog->diaInput(), QKeySequence::Paste);
    EXPECT_EQ(dialog->sysInput()->text().toStdString(), "152");
    EXPECT_EQ(dialog->diaInput()->text().toStdString(), "88");
    expectDialogInput(152, 88);
}

INSTANTIATE_TEST_SUITE_P(PatientsWhole, LeftColumnPressure, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace corvana
