// Steps that fail because the Documents folder's disk will not take a write each say why, the
// way the system said it: the report's changes on a full disk, however often they are saved; an
// import where no test folder can be made beside the folder it unpacks in; printed pages whose
// folder cannot be made. The Documents folder is on a small disk of the test's own.
#include "app/report/UIReportBriefView.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "tests/app/shell/DiskSteps.h"
#include "tests/support/ImmutableFolder.h"
#include "tests/support/MountedTmpfs.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <utility>

namespace corvana::test {
namespace {

constexpr int kDiskKilobytes = 24 * 1024;

class FailureCauses : public DiskSteps
{
protected:
    FailureCauses()
        : DiskSteps(kScreenWidth, QStringLiteral("failure_causes_%1").arg(QString::fromLatin1(
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
    }
    QString documentsDisk() const override { return disk.mounted() ? disk.path() : QString(); }
    QString documents() const { return disk.filePath(QStringLiteral("Documents")); }
    QString toldByTheStep() const { return alertsOfTheStep(QStringLiteral("failed")).join(u'\n'); }

    MountedTmpfs disk{kDiskKilobytes};
};

// The store tells its fault when saving first fails, and the room it keeps for saving may take
// one more save; every refusal of the report's changes is told once, with its cause.
TEST_F(FailureCauses, TheReportsChangesOnAFullDiskSayWhyEachTime)
{
    report();
    ASSERT_TRUE(disk.fill());
    const QString store = QDir::toNativeSeparators(documentsPath(QString::fromLatin1(RecordStore::kFileName)));
    const QString unsaved = QStringLiteral("could not be saved");
    int refused = 0;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        UIStandardInputTextView* reasons = report().briefView()->stopReasonInput();
        reasons->selectAll();
        QTest::keyClicks(reasons, QStringLiteral("Fatigue, save %1.").arg(attempt));
        report().confirmButtonAction();
        const QString told = toldByTheStep();
        if (!told.contains(unsaved))
            continue;
        ++refused;
        EXPECT_TRUE(told.contains(store)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("the disk is full"))) << told.toStdString();
        EXPECT_EQ(told.count(store), 1) << "told more than once: " << told.toStdString();
    }
    EXPECT_GE(refused, 2) << "the full disk took the changes";
}

// A report opened again with nothing to change, then shared and printed, saves nothing on a
// full disk and says nothing about saving; a real change there is still told, once.
TEST_F(FailureCauses, AReportWithNothingChangedSaysNothingOfSavingOnAFullDisk)
{
    // With room the report was confirmed, which kept all it shows.
    report().confirmButtonAction();
    ASSERT_TRUE(toldByTheStep().isEmpty()) << "the report could not be confirmed with room";
    window.reset();
    ASSERT_TRUE(disk.fill());
    const QString unsaved = QStringLiteral("could not be saved");
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"open", [this] { report(); }},
        {"share", [this] { sharePdf(); }},
        {"print", [this] { printPages(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        const QString told = toldByTheStep();
        EXPECT_FALSE(told.contains(unsaved)) << told.toStdString();
    }

    UIStandardInputTextView* reasons = report().briefView()->stopReasonInput();
    reasons->selectAll();
    QTest::keyClicks(reasons, QStringLiteral("Fatigue."));
    report().confirmButtonAction();
    const QStringList told = alertsOfTheStep(QStringLiteral("changed"));
    EXPECT_EQ(told.filter(unsaved).size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.join(u'\n').contains(QStringLiteral("the disk is full"))) << told.join(u'\n').toStdString();
}

// The archive unpacks in its own folder; the test's folder beside it is refused.
TEST_F(FailureCauses, AnImportWhoseTestFolderCannotBeMadeSaysWhy)
{
    importArchive();
    ASSERT_TRUE(toldByTheStep().isEmpty()) << "the import failed with room to make its folder";
    // An import that works takes its unpacking folder with it; here one is there already, as it
    // is where the user keeps files in it, so that only the test's folder is refused.
    ASSERT_TRUE(QDir(documents()).mkdir(QStringLiteral("Import")));
    const QStringList before = QDir(documents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    {
        const ImmutableFolder refusing(documents());
        ASSERT_TRUE(refusing.made());

        importArchive();

        const QString told = toldByTheStep();
        EXPECT_TRUE(told.contains(QStringLiteral("\"%1\"").arg(picked))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("your account may not write there"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(documents()))) << told.toStdString();
    }
    EXPECT_EQ(QDir(documents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before)
        << "an import that failed left something behind";
}

// The test's folder was moved away, so the pages go to a folder of their own, which cannot be made.
TEST_F(FailureCauses, PagesWhoseFolderCannotBeMadeSayWhy)
{
    report();
    ASSERT_TRUE(QDir(documents()).rename(stress->folder(), stress->folder() + QStringLiteral(".moved")));
    const ImmutableFolder refusing(documents());
    ASSERT_TRUE(refusing.made());

    EXPECT_TRUE(report().writePrintPages().isEmpty());

    const QString told = toldByTheStep();
    EXPECT_TRUE(told.contains(QStringLiteral("cannot be made: your account may not write there")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("then print again"))) << told.toStdString();
}

} // namespace
} // namespace corvana::test
