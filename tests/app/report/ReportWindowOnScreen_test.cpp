// The report window as the program opens it on a stored test, on 1366x768, 1920x1080 and
// 2560x1440 screens: the summary shows every value whole, none shortened to "…", across
// another or out of the window.
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportViewController.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/UIStandardNameValueLabel.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedTestFixture.h"
#include "tests/support/OffscreenScreen.h"
#include "tests/support/ShownTexts.h"

#include <QLabel>
#include <QTest>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace corvana {
namespace {

struct Screen
{
    int width;
    const char* protocol;
    // A protocol name longer than all the room the header can give it is the one text shortened.
    bool protocolFits = true;
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.width << " wide, protocol " << screen.protocol;
}

// "1920ModifiedBruce": the case's name and its picture's.
std::string caseName(const Screen& screen)
{
    std::string name = std::to_string(screen.width) + screen.protocol;
    std::erase(name, ' ');
    return name;
}

class ReportWindowOnScreen : public test::OffscreenScreen,
                             public test::RecordedTest,
                             public ::testing::WithParamInterface<Screen>
{
protected:
    // All three screens are 16:9.
    ReportWindowOnScreen() : OffscreenScreen(QSize(GetParam().width, GetParam().width * 9 / 16)) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecordedTest::SetUp());
        test_->name = QString::fromLatin1(GetParam().protocol);
        // The scale the program takes from its screen at start.
        zkStressTestGlobal::defaultGlobal();
    }
};

TEST_P(ReportWindowOnScreen, SummaryShowsEveryValueWhole)
{
    UIReportViewController window(&files);
    window.setTest(test_);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.currentKind(), UIReportViewController::kSummary);
    test::keepForLooking(window.grab().toImage(),
                         QStringLiteral("report_summary_") + QString::fromStdString(caseName(GetParam())));

    const QList<test::ShownText> texts = test::seenTexts(&window);
    QList<test::ShownText> whole = texts;
    const UIStandardNameValueLabel* protocol = window.briefView()->protocolLabel();
    if (!GetParam().protocolFits) {
        EXPECT_EQ(protocol->valueLabel()->toolTip().toStdString(), GetParam().protocol);
        whole.removeIf([protocol](const test::ShownText& shown) { return shown.widget == protocol->valueLabel(); });
    }
    const QStringList faults = test::elidedTexts(whole) + test::strayTexts(&window, texts);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // The value a clinician reads off the header, as it is shown.
    const UIStandardNameValueLabel* maxMETs = window.briefView()->maxMETLabel();
    EXPECT_TRUE(maxMETs->string().endsWith(QStringLiteral("(Recovery 1)"))) << maxMETs->string().toStdString();
    EXPECT_EQ(maxMETs->valueLabel()->text().toStdString(), maxMETs->string().toStdString());
}

// The longest built-in protocol name leaves its column the least room to give up; a
// clinic's own protocol may be named at any length.
INSTANTIATE_TEST_SUITE_P(Screens, ReportWindowOnScreen,
                         ::testing::Values(Screen{1366, "Bruce"}, Screen{1920, "Bruce"}, Screen{2560, "Bruce"},
                                           Screen{1366, "Modified Bruce"}, Screen{2560, "Modified Bruce"},
                                           Screen{1920, "Ramp for cardiac rehabilitation after infarction", false}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return caseName(info.param); });

} // namespace
} // namespace corvana
