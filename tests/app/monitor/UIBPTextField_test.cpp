/*
 * Checks how a pair of blood pressure fields takes an entry. Return in the systolic field checks
 * that value and moves on; Return in the diastolic field checks both and hands the pair to the
 * handler, which sits on the diastolic field. A refused value raises an alert and keeps the text,
 * while an accepted pair empties both fields. The focus tests need an active window and wait for
 * each change of focus, since it may come only after events have run.
 */
#include "app/monitor/UIBPTextField.h"

#include "tests/app/monitor/MonitorFixture.h"

#include <QTest>

#include <optional>
#include <utility>

namespace corvana {
namespace {

using test::MonitorTest;
using test::waitUntil;

// The pair as the left panel wires it, in a window of its own.
class BPEntry : public MonitorTest
{
protected:
    void SetUp() override
    {
        // The base fixture must be up before any widget is made; if it fails, the setup stops here
        // and the fields stay null.
        ASSERT_NO_FATAL_FAILURE(MonitorTest::SetUp());
        window.resize(400, 300);
        systolic = new UIBPTextField(QRectF(0, 0, 300, 100), kHalf, &window);
        diastolic = new UIBPTextField(QRectF(0, 120, 300, 100), kHalf, &window);
        UIBPTextField::pairUp(systolic, diastolic);
        diastolic->setHandler([this](float sys, float dia) { handed.emplace_back(sys, dia); });
    }

    // Editing needs the window to have the keyboard.
    bool activate()
    {
        // False if the window does not become active in time. Callers assert on it, because the
        // focus checks mean nothing without the keyboard.
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        return waitUntil([this] { return window.isActiveWindow(); });
    }

    QWidget window;
    UIBPTextField* systolic = nullptr;
    UIBPTextField* diastolic = nullptr;
    std::vector<std::pair<float, float>> handed;
};

// One row is a typed pair and its outcome; the handed values are compared only when there is no
// alert.
struct ReturnCase
{
    const char* systolic;
    const char* diastolic;
    const char* alert; // none: the pair is handed on
    float handedSystolic;
    float handedDiastolic;
};

// The diastolic value is checked first: 5 / 5 gets the diastolic alert, though 5 is too low for
// the systolic as well. The order of the two is checked last, and equal values are refused. Blanks
// around a number are dropped, so " 135 " is 135. Fractions count: 120.5 over 120.2 passes, though
// both would be 120 as whole numbers, and 300.9 is above the top of 300.
const ReturnCase kReturnCases[] = {
    {"120", "80", nullptr, 120, 80},
    {" 135 ", "85", nullptr, 135, 85},
    {"10", "9.5", "Invalid diastolic blood pressure.", 0, 0},
    {"300", "299", nullptr, 300, 299},
    {"120", "120", "systolic must more than diastolic.", 0, 0},
    {"5", "5", "Invalid diastolic blood pressure.", 0, 0},
    {"120", "8", "Invalid diastolic blood pressure.", 0, 0},
    {"abc", "80", "Invalid systolic blood pressure.", 0, 0},
    {"", "80", "Invalid systolic blood pressure.", 0, 0},
    {"120", "nan", "Invalid diastolic blood pressure.", 0, 0},
    // The whole text is the value, and the value tested is the value handed on.
    {"300.9", "80", "Invalid systolic blood pressure.", 0, 0},
    {"120abc", "80", "Invalid systolic blood pressure.", 0, 0},
    {"120", "80mm", "Invalid diastolic blood pressure.", 0, 0},
    {"120.7", "80", nullptr, 120.7f, 80},
    {"120.5", "120.2", nullptr, 120.5f, 120.2f},
    {"120.2", "120.5", "systolic must more than diastolic.", 0, 0},
};

TEST_F(BPEntry, ReturnInTheDiastolicFieldChecksThePairAndHandsOnWhatItChecked)
{
    for (const ReturnCase& c : kReturnCases) {
        SCOPED_TRACE(std::string(c.systolic) + " / " + c.diastolic);
        // The fields and the window live through the whole table, so a pair left from the row
        // before would spoil the count.
        handed.clear();
        systolic->setText(QString::fromLatin1(c.systolic));
        diastolic->setText(QString::fromLatin1(c.diastolic));
        // The key goes straight to the field, so this test needs no active window.
        QTest::keyClick(diastolic, Qt::Key_Return);
        const QStringList alerts = closeAlerts();
        if (c.alert) {
            EXPECT_EQ(alerts, QStringList{QString::fromLatin1(c.alert)});
            EXPECT_TRUE(handed.empty());
            // Nothing typed is lost on a refused return.
            EXPECT_EQ(systolic->text(), QString::fromLatin1(c.systolic));
            EXPECT_EQ(diastolic->text(), QString::fromLatin1(c.diastolic));
            continue;
        }
        EXPECT_TRUE(alerts.isEmpty());
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_FLOAT_EQ(handed[0].first, c.handedSystolic);
        EXPECT_FLOAT_EQ(handed[0].second, c.handedDiastolic);
        EXPECT_EQ(systolic->text(), QString());
        EXPECT_EQ(diastolic->text(), QString());
    }
}

TEST_F(BPEntry, ReturnInTheSystolicFieldChecksItAndMovesOn)
{
    ASSERT_TRUE(activate());
    systolic->setFocus();
    ASSERT_TRUE(waitUntil([this] { return systolic->hasFocus(); }));

    systolic->setText(QStringLiteral("9"));
    QTest::keyClick(systolic, Qt::Key_Return);
    EXPECT_EQ(closeAlerts(), QStringList{QStringLiteral("Invalid systolic blood pressure.")});
    // The alert takes the keyboard for a while; the window's focus stays on the field.
    EXPECT_EQ(window.focusWidget(), systolic);
    // The window must be made active again after the alert, or the move of focus below could not
    // be seen.
    ASSERT_TRUE(activate());

    systolic->setText(QStringLiteral("120"));
    QTest::keyClick(systolic, Qt::Key_Return);
    EXPECT_TRUE(closeAlerts().isEmpty());
    EXPECT_TRUE(waitUntil([this] { return diastolic->hasFocus(); }));
    // Nothing is handed on yet: the pair is complete only after Return in the diastolic field.
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(systolic->text(), QStringLiteral("120"));
}

TEST_F(BPEntry, LeavingTheSystolicFieldAboveTheRangeTakesTheFocusBack)
{
    ASSERT_TRUE(activate());
    systolic->setFocus();
    ASSERT_TRUE(waitUntil([this] { return systolic->hasFocus(); }));
    systolic->setText(QStringLiteral("350"));
    // Only the focus moves, without Return: 350 is above 300, so leaving the field must run the
    // check as well.
    diastolic->setFocus();
    EXPECT_TRUE(waitUntil([this] { return systolic->hasFocus(); }));
    EXPECT_EQ(closeAlerts(), QStringList{QStringLiteral("Invalid systolic blood pressure.")});
}

TEST_F(BPEntry, LeavingTheDiastolicFieldEmptiesBothAndHandsNothingOn)
{
    ASSERT_TRUE(activate());
    systolic->setText(QStringLiteral("120"));
    diastolic->setFocus();
    ASSERT_TRUE(waitUntil([this] { return diastolic->hasFocus(); }));
    diastolic->setText(QStringLiteral("80"));
    // Going back without Return drops the entry: even the valid pair 120 / 80 is neither checked
    // aloud nor handed on.
    systolic->setFocus();
    ASSERT_TRUE(waitUntil([this] { return systolic->hasFocus(); }));
    EXPECT_EQ(systolic->text(), QString());
    EXPECT_EQ(diastolic->text(), QString());
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(closeAlerts().isEmpty());
}

TEST_F(BPEntry, AValidPairWithoutAHandlerStillEndsTheEntry)
{
    // This takes away the handler set in SetUp. The field must not call an empty handler, yet it
    // still has to clear both texts.
    diastolic->setHandler({});
    systolic->setText(QStringLiteral("120"));
    diastolic->setText(QStringLiteral("80"));
    QTest::keyClick(diastolic, Qt::Key_Return);
    EXPECT_TRUE(closeAlerts().isEmpty());
    EXPECT_EQ(systolic->text(), QString());
    EXPECT_EQ(diastolic->text(), QString());
}

} // namespace
} // namespace corvana
