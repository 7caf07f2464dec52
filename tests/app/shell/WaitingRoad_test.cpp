// The user's road through a test that waits for its folder, by the program's own menu and buttons
// on 1366x768, 1920x1080 and 2560x1440 screens: the start names it; the recent tests from the
// menu call it unfinished with its exercise so far; its Export is refused with what to do; once
// the folder is given back, a click on its row completes it from its recording, and its report
// then reads as a finished test with its Duke score. Each alert and window is looked at whole.
#include "app/monitor/UILeftView.h"
#include "app/patients/UIHistoryTableViewCell.h"
#include "app/patients/UIHistoryTableViewController.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportViewController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/LiveScreen.h"
#include "app/shell/ViewController.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "tests/app/records/TakenTestFolder.h"
#include "tests/app/shell/KilledTestFixture.h"
#include "tests/support/OffscreenScreen.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/UserInput.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace corvana::test {
namespace {

constexpr int kWaitMs = 60000;

class WaitingRoad : public OffscreenScreen, public KilledTest, public ::testing::WithParamInterface<int>
{
protected:
    // All three screens are 16:9.
    WaitingRoad() : OffscreenScreen(QSize(GetParam(), GetParam() * 9 / 16)) { screenWidth = GetParam(); }
    ~WaitingRoad() override { closeTopLevels(); }

    // The first alert whose texts hold `words` once it shows, looked at: whole on the screen, no
    // text cut or crossing another. Its texts, empty when none showed.
    QString lookAtAlert(const QString& words, const QString& step)
    {
        QMessageBox* shown = nullptr;
        waitUntil([&] {
            for (QMessageBox* box : openAlerts())
                if ((box->text() + box->informativeText()).contains(words))
                    shown = box;
            return shown != nullptr;
        }, kWaitMs);
        if (!shown)
            return {};
        look(shown, step);
        EXPECT_TRUE(shown->screen()->availableGeometry().contains(shown->frameGeometry()))
            << step.toStdString() << " leaves the screen";
        const QStringList faults = textFaults(shown, seenTexts(shown));
        EXPECT_TRUE(faults.isEmpty()) << step.toStdString() << ": " << faults.join(u'\n').toStdString();
        const QString texts = shown->text() + u'\n' + shown->informativeText();
        click(shown->button(QMessageBox::Ok) ? shown->button(QMessageBox::Ok) : shown->buttons().first());
        return texts;
    }

    void look(QWidget* widget, const QString& step) const
    {
        saveScreenshot(widget, QStringLiteral("waiting_road_%1_%2").arg(GetParam()).arg(step));
    }

    QTemporaryDir noPrograms;
};

TEST_P(WaitingRoad, IsToldUnfinishedNotExportedAndCompletedWhenOpenedOnceItsFolderIsBack)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "taking a folder from this user takes root";
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    TakenTestFolder taken(folder, TakenTestFolder::By::OtherAccountsFolder);
    ASSERT_TRUE(taken.taken()) << folder.toStdString();

    AppDelegate delegate;
    ASSERT_TRUE(delegate.launch(noPrograms.path(), screenWidth, &settings(), silentPrintPort()));
    delegate.window()->show();
    EXPECT_TRUE(lookAtAlert(QStringLiteral("Anna Demo"), QStringLiteral("start")).contains(QStringLiteral("Anna Demo")))
        << "the start names the test that waits";
    closeAlerts();
    const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
    ASSERT_EQ(patients.size(), 1);
    StressTest* test = patients.first()->myStressTests().value(0);
    ASSERT_NE(test, nullptr);

    // The recent tests from the menu, as the program keeps each test it opens.
    UIHistoryTableViewController& recent = UIHistoryTableViewController::shared();
    recent.insertLastStressTest(test->URI());
    delegate.action(AppDelegate::Command::LastOpened)->trigger();
    ASSERT_TRUE(waitUntil([&] { return recent.isVisible() && !recent.cells().isEmpty(); }, kWaitMs))
        << "the recent tests did not open";
    look(&recent, QStringLiteral("recent"));
    const QList<ShownText> listed = shownTexts(&recent);
    QStringList texts;
    for (const ShownText& each : listed)
        texts.append(each.text);
    EXPECT_EQ(texts.filter(QStringLiteral("+, unfinished")).size(), 1) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(cutTexts(listed).isEmpty()) << cutTexts(listed).join(u'\n').toStdString();

    UIHistoryTableViewCell* row = recent.cells().first();
    click(row->exportButton());
    const QString refused = lookAtAlert(QStringLiteral("not yet completed"), QStringLiteral("export"));
    EXPECT_TRUE(refused.contains(QStringLiteral("then export it"))) << refused.toStdString();
    EXPECT_FALSE(QFile::exists(docs.filePath(test->exportStressSuggestFileName()))) << "an archive of a waiting test";

    ASSERT_TRUE(taken.giveBack()) << folder.toStdString();
    QTest::mouseClick(row, Qt::LeftButton, {}, row->datetimeLabel()->geometry().center());
    const QString opened = lookAtAlert(QStringLiteral("has been completed from its recording"), QStringLiteral("opened"));
    EXPECT_FALSE(opened.isEmpty()) << "the opening tells the test was completed";
    EXPECT_TRUE(test->isCompleted());

    ViewController* main = delegate.viewController();
    click(main->live().left().reportButton());
    auto* report = waitForVisible<UIReportViewController>();
    ASSERT_NE(report, nullptr) << "the report of the completed test";
    look(report, QStringLiteral("report"));
    const QList<ShownText> shown = seenTexts(report);
    for (const ShownText& each : shown)
        EXPECT_FALSE(each.text.contains(QStringLiteral("unfinished"))) << each.text.toStdString();
    EXPECT_NE(report->briefView()->duckInput()->string(), QStringLiteral("--")) << "the Duke score of the recording";
    click(buttonTitled(report, QStringLiteral("Cancel")));
}

INSTANTIATE_TEST_SUITE_P(WaitingTests, WaitingRoad, ::testing::Values(1366, 1920, 2560),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
} // namespace corvana::test
