// The test summary editor and the report window that opens it, at the window widths of 1366,
// 1920 and 2560 point screens: every text whole inside its widget and the screen, none across
// another.
#include "app/report/UIReportSummeryViewController.h"
#include "app/report/UIReportTableView.h"
#include "app/report/UIReportViewController.h"
#include "app/settings/zkStressTestGlobal.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedTestFixture.h"
#include "tests/support/ShownTexts.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace corvana {
namespace {

class SummaryEditorScreens : public test::RecordedTest, public ::testing::WithParamInterface<int>
{
protected:
    float scale() const { return zkStressTestGlobal::scaleForScreenWidth(GetParam()); }
    void look(QWidget& screen, const char* name) const
    {
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        test::keepForLooking(screen.grab().toImage(), QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(GetParam()));
    }
    static void expectWhole(QWidget& screen, const QList<test::ShownText>& texts)
    {
        const QStringList faults = test::textFaults(&screen, texts);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
};

TEST_P(SummaryEditorScreens, EditorShowsEveryTextWhole)
{
    UIReportSummeryViewController editor(&files, scale());
    editor.setTest(test_);
    look(editor, "test_summary_editor");
    expectWhole(editor, test::shownTexts(&editor));
}

TEST_P(SummaryEditorScreens, ReportWindowButtonsShowTheirTitlesWhole)
{
    UIReportViewController window(&files, scale());
    window.setTest(test_);
    look(window, "report_window");
    // The window's own action buttons; the pages have their own tests.
    QList<test::ShownText> actions;
    for (const test::ShownText& shown : test::shownTexts(&window))
        if (shown.widget->parentWidget() == &window && qobject_cast<QPushButton*>(shown.widget))
            actions.append(shown);
    EXPECT_EQ(actions.size(), 5);
    expectWhole(window, actions);
    QPushButton* opener = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Test Summary"))
            opener = button;
    ASSERT_NE(opener, nullptr);
    EXPECT_TRUE(opener->isVisible());
    // In the row of the window's actions, left of them.
    EXPECT_EQ(opener->y(), window.shareButton()->y());
    EXPECT_LT(opener->geometry().right(), window.shareButton()->x());
    EXPECT_GT(opener->x(), window.menuTableView()->geometry().right());
}

INSTANTIATE_TEST_SUITE_P(Screens, SummaryEditorScreens, ::testing::Values(1366, 1920, 2560),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
} // namespace corvana
