// The user's road through an export while another account changes the Documents folder under it,
// by the program's own menu and buttons on 1366x768, 1920x1080 and 2560x1440 screens: the
// recent tests from the menu, a test's Export, the archive swapped for another account's file
// while the save dialog is open, the place picked. The user is told that the archive could not
// be moved and whose file was set aside, each alert whole on the screen; nothing of theirs
// reaches the place picked.
#include "app/patients/UIHistoryTableViewCell.h"
#include "app/patients/UIHistoryTableViewController.h"
#include "app/records/StressTest.h"
#include "app/shell/AppDelegate.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ForeignEntry.h"
#include "tests/support/OffscreenScreen.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/UserInput.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include <unistd.h>

namespace corvana::test {
namespace {

class PrivateFolderRoad : public OffscreenScreen, public ShellTest, public ::testing::WithParamInterface<int>
{
protected:
    // All three screens are 16:9.
    PrivateFolderRoad() : OffscreenScreen(QSize(GetParam(), GetParam() * 9 / 16))
    {
        screenWidth = GetParam();
    }
    ~PrivateFolderRoad() override { closeTopLevels(); }

    // The alert of this title once it shows, looked at: whole on the screen, no text cut or
    // crossing another.
    QMessageBox* lookAtAlert(const QString& title, const QString& step)
    {
        QMessageBox* shown = nullptr;
        waitUntil([&] {
            for (QMessageBox* box : openAlerts())
                if (box->windowTitle() == title)
                    shown = box;
            return shown != nullptr;
        });
        if (!shown)
            return nullptr;
        saveScreenshot(shown, QStringLiteral("privatefolder_road_%1_%2").arg(GetParam()).arg(step));
        const QRect screen = shown->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(shown->frameGeometry())) << step.toStdString() << " leaves the screen";
        const QStringList faults = textFaults(shown, seenTexts(shown));
        EXPECT_TRUE(faults.isEmpty()) << step.toStdString() << ": " << faults.join(u'\n').toStdString();
        return shown;
    }

    QTemporaryDir noPrograms;
    AppDelegate delegate;
};

TEST_P(PrivateFolderRoad, AnExportWhoseArchiveAnotherAccountSwappedIsToldAndNothingOfTheirsLeaves)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    StressTest* test = newTest(readyPatient());
    test->name = QStringLiteral("Bruce");
    ASSERT_TRUE(test->save());
    UIHistoryTableViewController& recent = UIHistoryTableViewController::shared();
    // As the program keeps each test it opens.
    recent.insertLastStressTest(test->URI());
    ASSERT_TRUE(delegate.launch(noPrograms.path(), screenWidth, &settings(), silentPrintPort()));
    delegate.window()->show();
    // The start's own alerts: the print service, and what earlier tests here set aside.
    closeAlerts();

    delegate.action(AppDelegate::Command::LastOpened)->trigger();
    ASSERT_TRUE(waitUntil([&] { return recent.isVisible() && !recent.cells().isEmpty(); }))
        << "the recent tests did not open";
    saveScreenshot(&recent, QStringLiteral("privatefolder_road_%1_recent").arg(GetParam()));
    click(recent.cells().first()->exportButton());
    auto* dialog = waitForVisible<QFileDialog>();
    ASSERT_NE(dialog, nullptr) << "the export asked for no place";

    // While the dialog is open, another account moves the archive away and leaves a file of its own.
    const QString staged = docs.filePath(test->exportStressSuggestFileName());
    ASSERT_TRUE(QFile::rename(staged, docs.filePath(QStringLiteral("taken.trevan"))));
    {
        QFile theirs(staged);
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        ASSERT_EQ(theirs.write("theirs"), 6);
    }
    ASSERT_TRUE(givenToNobody(staged));
    QTemporaryDir chosen;
    const QString place = chosen.filePath(QStringLiteral("keller.trevan"));
    dialog->selectFile(place);
    static_cast<QDialog*>(dialog)->accept();

    QMessageBox* notMoved = lookAtAlert(QStringLiteral("Corvana"), QStringLiteral("not_moved"));
    ASSERT_NE(notMoved, nullptr) << "the user was not told the archive could not be moved";
    EXPECT_TRUE(notMoved->text().startsWith(QStringLiteral("The archive could not be moved to")))
        << notMoved->text().toStdString();
    QMessageBox* setAside = lookAtAlert(AppDelegate::kEntriesReplacedTitle, QStringLiteral("set_aside"));
    ASSERT_NE(setAside, nullptr) << "the user was not told whose file was set aside";
    EXPECT_TRUE(setAside->text().contains(staged + QStringLiteral(": a file of nobody"))) << setAside->text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(place)) << "another account's file reached the place picked";
    EXPECT_TRUE(isNobodys(staged + QStringLiteral(".replaced")));
}

INSTANTIATE_TEST_SUITE_P(PrivateFolder, PrivateFolderRoad, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace corvana::test
