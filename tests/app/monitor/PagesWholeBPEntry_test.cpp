// A blood pressure typed as it is written, "148/86", with real key presses: into the left
// column's fields, whose "/" is drawn between them, and into the manual-entry dialog, at the
// screen sizes the program is used on. The systolic field takes its digits and moves on at "/";
// what it refuses it says how to enter; no keystroke leaves a typed digit out of view.
#include "ecgtools/controls/UIStandardInputTextField.h"

#include "tests/app/monitor/LeftColumnBPEntry.h"

#include <QClipboard>
#include <QGuiApplication>

namespace corvana {
namespace {

using test::waitUntil;

class PagesWholeBPEntry : public test::LeftColumnBPEntry
{
protected:
    PagesWholeBPEntry()
        : LeftColumnBPEntry("pages_whole_bp")
    {
    }

    // The one alert on screen says the systolic value is refused, and how to type a pressure.
    static void expectSystolicRefusedWithHowTo()
    {
        const QList<QMessageBox*> alerts = test::openAlerts();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first()->text().toStdString(), "Invalid systolic blood pressure.");
        const QString how = alerts.first()->informativeText();
        EXPECT_TRUE(how.contains(QStringLiteral("10 to 300")) && how.contains(QStringLiteral("\"/\"")))
            << "the alert does not say how to enter the pressure: \"" << how.toStdString() << "\"";
        closeAlerts();
    }
};

TEST_P(PagesWholeBPEntry, LeftColumnTakesThePressureAsItIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(clickSystolic());
    ASSERT_NO_FATAL_FAILURE(type("148/86"));
    EXPECT_TRUE(closeAlerts().isEmpty());
    EXPECT_EQ(panel->systolicField()->text().toStdString(), "148");
    EXPECT_EQ(panel->diastolicField()->text().toStdString(), "86");
    EXPECT_TRUE(panel->diastolicField()->hasFocus()) << "\"/\" moves on to the diastolic field";
    look(panel.get(), "left_column");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(closeAlerts().isEmpty());
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_FLOAT_EQ(handed[0].first, 148.0f);
    EXPECT_FLOAT_EQ(handed[0].second, 86.0f);
}

// Digits only, at most three of them, whether typed or pasted.
TEST_P(PagesWholeBPEntry, LeftColumnRefusesWhatNoPressureHolds)
{
    ASSERT_NO_FATAL_FAILURE(clickSystolic());
    ASSERT_NO_FATAL_FAILURE(type("1a2.3-4 5"));
    EXPECT_EQ(panel->systolicField()->text().toStdString(), "123");
    panel->systolicField()->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("148/86"));
    QTest::keySequence(panel->systolicField(), QKeySequence::Paste);
    EXPECT_EQ(panel->systolicField()->text().toStdString(), "148");
    expectWhole(panel->systolicField(), "pasting 148/86");
    EXPECT_TRUE(closeAlerts().isEmpty());
    EXPECT_TRUE(handed.empty());
}

// "/" after a systolic value out of range is refused as Return is: the value stays to be
// corrected, and the alert says how to enter the pressure.
TEST_P(PagesWholeBPEntry, LeftColumnRefusalSaysHowToEnterThePressure)
{
    ASSERT_NO_FATAL_FAILURE(clickSystolic());
    ASSERT_NO_FATAL_FAILURE(type("9/"));
    ASSERT_FALSE(test::openAlerts().isEmpty());
    look(test::openAlerts().first(), "refusal");
    ASSERT_NO_FATAL_FAILURE(expectSystolicRefusedWithHowTo());
    EXPECT_EQ(panel->systolicField()->text().toStdString(), "9");
    EXPECT_EQ(panel->focusWidget(), panel->systolicField());
    ASSERT_TRUE(activate(panel.get()));
    QTest::keyClick(panel->systolicField(), Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(expectSystolicRefusedWithHowTo());
    EXPECT_EQ(panel->systolicField()->text().toStdString(), "9");
    EXPECT_TRUE(handed.empty());
}

TEST_P(PagesWholeBPEntry, DialogTakesThePressureAsItIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(openDialog());
    ASSERT_NO_FATAL_FAILURE(type("1x48/86"));
    EXPECT_EQ(dialog->sysInput()->text().toStdString(), "148");
    EXPECT_EQ(dialog->diaInput()->text().toStdString(), "86");
    EXPECT_TRUE(dialog->diaInput()->hasFocus()) << "\"/\" moves on to the diastolic field";
    look(dialog.get(), "dialog");
    expectDialogInput(148, 86);
}

INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeBPEntry, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace corvana
