/*
 * Checks the blood-pressure entry dialog by its geometry and by the handlers it calls. Each test
 * builds a dialog from an input handler, a cancel handler and a scale; the two behaviour tests let
 * both handlers write into one list, so a wrong or repeated call shows in the comparison. qtApp
 * comes first because a widget needs an existing QApplication.
 */
#include "app/control/UIBPInputViewController.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "tests/support/QtApp.h"

#include <QImage>

#include <gtest/gtest.h>

namespace corvana {

namespace {

using namespace corvana::test;

TEST(UIBPInputViewController, LayoutAtItsScale)
{
    qtApp();
    UIBPInputViewController dialog([](int, int) {}, [] {}, 0.5f);
    EXPECT_EQ(dialog.preferredContentSize(), QSize(236, 133));
    EXPECT_EQ(dialog.sysInput()->geometry(), QRect(90, 30, 60, 30));
    EXPECT_EQ(dialog.diaInput()->geometry(), QRect(160, 30, 60, 30));
    EXPECT_EQ(dialog.okButton()->geometry(), QRect(161, 88, 60, 30));
    EXPECT_EQ(dialog.cancelButton()->geometry(), QRect(86, 88, 60, 30));
    EXPECT_FALSE(dialog.grab().toImage().isNull());
}

// Return in the systolic field moves on; return in the diastolic field inputs a moment later.
TEST(UIBPInputViewController, ReturnKeysLeadToInput)
{
    qtApp();
    QStringList calls;
    UIBPInputViewController dialog([&](int s, int d) { calls << QStringLiteral("%1/%2").arg(s).arg(d); },
                                   [&] { calls << "cancelled"; }, 1.0f);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.isVisible(); }));
    dialog.sysInput()->setText("135");
    emit dialog.sysInput()->returnPressed();
    dialog.diaInput()->setText("85");
    emit dialog.diaInput()->returnPressed();
    // The input handler runs some time after returnPressed was emitted, so the test waits for the
    // first call before it compares. "135/85" shows that both texts arrive as numbers, systolic
    // first.
    ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls, QStringList({"135/85"}));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(UIBPInputViewController, CancelButtonCallsTheCancelHandlerOnce)
{
    qtApp();
    QStringList calls;
    UIBPInputViewController dialog([&](int, int) { calls << "input"; }, [&] { calls << "cancelled"; }, 1.0f);
    dialog.show();
    dialog.cancelButton()->click();
    EXPECT_EQ(calls, QStringList({"cancelled"}));
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace

} // namespace corvana
