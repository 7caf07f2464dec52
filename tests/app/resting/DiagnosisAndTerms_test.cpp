// The diagnosis box and the common-term pickers: when the text counts as the clinician's, how
// terms are added, and how the group and A–Z lists show the custom and code terms.
#include "app/resting/UIStaticCommonTermAzTableView.h"
#include "app/resting/UIStaticCommonTermLevelTableView.h"
#include "app/resting/UIStaticCommonTermView.h"
#include "app/resting/UIStaticDiagnosticView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "tests/app/resting/RestingScreenSupport.h"
#include "tests/support/QtApp.h"

#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace corvana {
namespace {

constexpr float kScale = test::kScreenScale;

const QList<CodeGroup> kGroups = {
    CodeGroup(QStringLiteral("01 Rhythm"), {QStringLiteral("1-Sinus rhythm"), QStringLiteral("2-Sinus bradycardia")}),
    CodeGroup(QStringLiteral("02 Conduction"), {QStringLiteral("3-First degree AV block"), QStringLiteral("4-b")}),
};
const QStringList kCustom = {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a")};

class Terms : public ::testing::Test
{
protected:
    void SetUp() override { test::qtApp(); }
};

TEST_F(Terms, ShowingATextKeepsTheFlagAndTypingSetsIt)
{
    UIStaticDiagnosticView view(QRectF(0, 0, 510 * kScale, 703 * kScale), kScale);
    for (const bool flag : {false, true}) {
        view.setChangedByDoctor(flag);
        view.setDiagnosticText(QStringLiteral("Sinus rhythm."));
        EXPECT_EQ(view.changedByDoctor(), flag);
    }
    view.setChangedByDoctor(false);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, test::kDefaultWaitMs)) << "never shown";
    view.diagnosticTextView()->setFocus();
    QTest::keyClick(view.diagnosticTextView(), Qt::Key_X);
    EXPECT_TRUE(view.changedByDoctor());
}

TEST_F(Terms, ATermIsAppendedOnlyWhenTheTextDoesNotHoldItAnywhere)
{
    UIStaticDiagnosticView view(QRectF(0, 0, 510, 703), 1.0f);
    EXPECT_TRUE(view.tryAddDiagnosticText(QStringLiteral("Sinus rhythm")));
    EXPECT_EQ(view.diagnosticTextView()->toPlainText(), QStringLiteral(" Sinus rhythm"));
    EXPECT_TRUE(view.changedByDoctor());

    // Found inside a longer word, as the picker has always matched.
    view.setChangedByDoctor(false);
    view.setDiagnosticText(QStringLiteral("first degree AV block"));
    EXPECT_FALSE(view.tryAddDiagnosticText(QStringLiteral("ST")));
    EXPECT_EQ(view.diagnosticTextView()->toPlainText(), QStringLiteral("first degree AV block"));
    EXPECT_FALSE(view.changedByDoctor());
}

TEST_F(Terms, TheGroupListOpensAndClosesGroupsAndKeepsThemAcrossCustomOnly)
{
    UIStaticCommonTermLevelTableView list(QRectF(0, 0, 600, 500), 1.0f, kCustom, kGroups);
    ASSERT_EQ(list.numberOfSections(), 3);
    EXPECT_EQ(list.sectionName(0), QStringLiteral("Custom diagnosis"));
    EXPECT_EQ(list.termsOf(0), kCustom) << "stored order";
    EXPECT_EQ(list.sectionName(2), QStringLiteral("Conduction"));
    for (int section = 0; section < 3; ++section)
        EXPECT_FALSE(list.isSectionOpen(section));

    list.selectRow(0, 0);
    list.selectRow(2, 0);
    EXPECT_TRUE(list.isSectionOpen(0));
    EXPECT_FALSE(list.isSectionOpen(1));
    list.selectRow(2, 0);
    EXPECT_FALSE(list.isSectionOpen(2));

    list.setShowCustomOnly(true);
    EXPECT_EQ(list.numberOfSections(), 1);
    list.setShowCustomOnly(false);
    EXPECT_EQ(list.numberOfSections(), 3);
    EXPECT_TRUE(list.isSectionOpen(0));

    QStringList tapped;
    list.setHandler([&](const QString& term) { tapped << term; });
    list.selectRow(1, 2);
    EXPECT_EQ(tapped, QStringList{QStringLiteral("Sinus bradycardia")});
}

TEST_F(Terms, TheAzListSortsCapitalsFirstAndKeepsDuplicates)
{
    UIStaticCommonTermAzTableView list(QRectF(0, 0, 600, 500), 1.0f, kCustom, kGroups);
    EXPECT_EQ(list.shownTerms(), (QStringList{"A", "First degree AV block", "Sinus bradycardia", "Sinus rhythm", "a",
                                              "b", "b"}));
    const UIStaticCommonTermAzTableView none(QRectF(0, 0, 600, 500), 1.0f, {}, {});
    EXPECT_TRUE(none.shownTerms().isEmpty());
}

TEST_F(Terms, ThePickerSwitchesListsAndBothFollowCustomOnly)
{
    UIStaticCommonTermView picker(QRectF(0, 0, 728 * kScale, 703 * kScale), kScale, kCustom, kGroups);
    QStringList tapped;
    picker.setHandler([&](const QString& term) { tapped << term; });
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker, test::kDefaultWaitMs)) << "never shown";
    picker.levelTableView()->selectRow(0, 0);
    test::rendered(picker, QStringLiteral("terms_by_group"));

    QTest::mouseClick(picker.azButton(), Qt::LeftButton);
    QTest::mouseClick(picker.azButton(), Qt::LeftButton);
    EXPECT_TRUE(picker.azButton()->isSelected());
    EXPECT_FALSE(picker.standardButton()->isSelected());
    EXPECT_TRUE(picker.azTableView()->isVisible());
    EXPECT_FALSE(picker.levelTableView()->isVisible());

    QTest::mouseClick(picker.customOnlyButton(), Qt::LeftButton);
    EXPECT_TRUE(picker.azTableView()->showCustomOnly());
    EXPECT_TRUE(picker.levelTableView()->showCustomOnly());
    test::rendered(picker, QStringLiteral("terms_a_to_z_custom_only"));

    const QRect firstRow = picker.azTableView()->visualItemRect(picker.azTableView()->item(0));
    QTest::mouseClick(picker.azTableView()->viewport(), Qt::LeftButton, {}, firstRow.center());
    EXPECT_EQ(tapped, QStringList{QStringLiteral("A")});
}

} // namespace
} // namespace corvana
