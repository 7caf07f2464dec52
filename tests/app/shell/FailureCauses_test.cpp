// Steps that fail because the Documents folder's disk will not take a write each say why, the
// way the system said it: the report's changes on a full disk, however often they are saved; an
// import where no test folder can be made beside the folder it unpacks in; printed pages whose
// folder cannot be made. The Documents folder is on a small disk of the test's own.
#include "app/records/RecordStore.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportViewController.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ShownTexts.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace corvana::test {
namespace {

constexpr int kDiskKilobytes = 24 * 1024;
constexpr float kReportScale = 0.4f;

// Nothing can be made in or removed from a folder flagged immutable, even by root; what is in it
// stays writable.
bool setImmutable(const QString& folder, bool immutable)
{
    return QProcess::execute(QStringLiteral("chattr"), {immutable ? QStringLiteral("+i") : QStringLiteral("-i"),
                                                         folder}) == 0;
}

class FailureCauses : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a disk of the test's own takes root";
        ASSERT_TRUE(QDir(disk.path()).mkdir(QStringLiteral("Documents")));
        qputenv("CORVANA_DOCUMENTS", documents().toUtf8());
        RecordStore::close();
        RecordedShape shape;
        shape.stageSeconds = {60, 60};
        stress = RecordedTestMaker::make(RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        ASSERT_TRUE(stress->save());
    }
    void TearDown() override
    {
        closeTopLevels();
        window.reset();
        if (disk.mounted())
            setImmutable(documents(), false);
        ShellTest::TearDown();
    }

    QString documents() const { return disk.filePath(QStringLiteral("Documents")); }

    UIReportViewController& report()
    {
        if (!window) {
            window = std::make_unique<UIReportViewController>(&files, kReportScale);
            window->setTest(stress);
            window->show();
            QApplication::processEvents();
        }
        return *window;
    }

    // Every alert the step raised, its text and its detail, each looked at whole on the screen;
    // the alerts then closed.
    QString toldByTheStep() const
    {
        QCoreApplication::processEvents();
        QStringList told;
        for (QMessageBox* box : openAlerts()) {
            const QString shot = QStringLiteral("failure_causes_%1_%2")
                                     .arg(QString::fromLatin1(
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                                     .arg(told.size());
            saveScreenshot(box, shot);
            const QStringList faults = textFaults(box, seenTexts(box));
            EXPECT_TRUE(faults.isEmpty()) << shot.toStdString() << ": " << faults.join(u'\n').toStdString();
            told.append(QStringList{box->text(), box->informativeText()}.join(u'\n').trimmed());
        }
        closeAlerts();
        closeTopLevels();
        return told.join(u'\n');
    }

    MountedTmpfs disk{kDiskKilobytes};
    NSStressTestDataManager files;
    StressTest* stress = nullptr;
    std::unique_ptr<UIReportViewController> window;
};

// The store tells its fault once, and the room it keeps for saving may take one more save; every
// refusal of the report's changes still says why.
TEST_F(FailureCauses, TheReportsChangesOnAFullDiskSayWhyEachTime)
{
    report();
    ASSERT_TRUE(disk.fill());
    const QString store = QDir::toNativeSeparators(documentsPath(QString::fromLatin1(RecordStore::kFileName)));
    int refused = 0;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        UIStandardInputTextView* reasons = report().briefView()->stopReasonInput();
        reasons->selectAll();
        QTest::keyClicks(reasons, QStringLiteral("Fatigue, save %1.").arg(attempt));
        report().confirmButtonAction();
        const QString told = toldByTheStep();
        const qsizetype unsaved = told.indexOf(QStringLiteral("The report's changes could not be saved"));
        if (unsaved < 0)
            continue;
        ++refused;
        const QString reportsOwn = told.mid(unsaved);
        EXPECT_TRUE(reportsOwn.contains(store)) << reportsOwn.toStdString();
        EXPECT_TRUE(reportsOwn.contains(QStringLiteral("the disk is full"))) << reportsOwn.toStdString();
    }
    EXPECT_GE(refused, 2) << "the full disk took the changes";
}

// The archive unpacks in its own folder; the test's folder beside it is refused.
TEST_F(FailureCauses, AnImportWhoseTestFolderCannotBeMadeSaysWhy)
{
    QTemporaryDir elsewhere;
    const QString picked = elsewhere.filePath(QStringLiteral("Keller good.trevan"));
    QString error;
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*stress, picked, &error)) << error.toStdString();
    // An import that works leaves the Import folder, as the program keeps it.
    screen().importArchive(picked);
    ASSERT_TRUE(toldByTheStep().isEmpty()) << "the import failed with room to make its folder";
    const QStringList before = QDir(documents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_TRUE(setImmutable(documents(), true));

    screen().importArchive(picked);

    const QString told = toldByTheStep();
    EXPECT_TRUE(told.contains(QStringLiteral("\"%1\"").arg(picked))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("your account may not write there"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(documents()))) << told.toStdString();
    ASSERT_TRUE(setImmutable(documents(), false));
    EXPECT_EQ(QDir(documents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before)
        << "an import that failed left something behind";
}

// The test's folder was moved away, so the pages go to a folder of their own, which cannot be made.
TEST_F(FailureCauses, PagesWhoseFolderCannotBeMadeSayWhy)
{
    report();
    ASSERT_TRUE(QDir(documents()).rename(stress->folder(), stress->folder() + QStringLiteral(".moved")));
    ASSERT_TRUE(setImmutable(documents(), true));

    EXPECT_TRUE(report().writePrintPages().isEmpty());

    const QString told = toldByTheStep();
    EXPECT_TRUE(told.contains(QStringLiteral("cannot be made: your account may not write there")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("then print again"))) << told.toStdString();
}

} // namespace
} // namespace corvana::test
