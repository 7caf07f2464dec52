// The store on a Documents disk that failed (the kernel refuses every read and write on it with
// EIO): the report's changes, saved by one click, are told once as refused by the failed disk,
// however often the user tries, and the store is never called damaged, since it is whole; a start
// on that disk says the disk failed and what to do, not SQLite's words.
#include "app/report/UIReportBriefView.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "tests/app/shell/DiskSteps.h"
#include "tests/support/FailingDisk.h"

#include <QDir>
#include <QTest>

#include <functional>

namespace corvana::test {
namespace {

const QString kDamaged = QStringLiteral("damaged");
const QString kDiskFailed = QStringLiteral("the disk failed");

class FailedDiskStore : public DiskSteps
{
protected:
    explicit FailedDiskStore(const QString& name)
        : DiskSteps(kScreenWidth, name)
    {
    }
    QString documentsDisk() const override { return disk.mounted() ? disk.path() : QString(); }
    QString storeName() const
    {
        return QDir::toNativeSeparators(documentsPath(QString::fromLatin1(RecordStore::kFileName)));
    }
    // A change in the report's form, as the user types it.
    void changeTheReport(int attempt)
    {
        UIStandardInputTextView* reasons = report().briefView()->stopReasonInput();
        reasons->selectAll();
        QTest::keyClicks(reasons, QStringLiteral("Fatigue, save %1.").arg(attempt));
    }

    FailingDisk disk;
};

// A click of the report window that saves its changes.
struct SavingClick
{
    const char* name;
    std::function<void(UIReportViewController&)> click;
};

void PrintTo(const SavingClick& c, std::ostream* os)
{
    *os << c.name;
}

class ReportOnAFailedDisk : public FailedDiskStore, public ::testing::WithParamInterface<SavingClick>
{
protected:
    ReportOnAFailedDisk()
        : FailedDiskStore(QStringLiteral("report_on_failed_disk_%1").arg(QString::fromLatin1(GetParam().name)))
    {
    }
};

TEST_P(ReportOnAFailedDisk, EachClickTellsTheFailedDiskOnceAndNeverADamagedStore)
{
    report();
    changeTheReport(0);
    GetParam().click(report());
    ASSERT_TRUE(alertsOfTheStep(QStringLiteral("working")).isEmpty()) << "the click failed on a working disk";
    ASSERT_TRUE(disk.fail());
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        changeTheReport(attempt);
        GetParam().click(report());
        const QStringList told = alertsOfTheStep(QStringLiteral("failed_%1").arg(attempt));
        const QString all = told.join(u'\n');
        EXPECT_FALSE(all.contains(kDamaged)) << all.toStdString();
        const QStringList unsaved = told.filter(QStringLiteral("could not be saved"));
        EXPECT_LE(unsaved.size(), 1) << "one click, one alert of the unsaved changes: " << all.toStdString();
        if (attempt == 1)
            ASSERT_EQ(unsaved.size(), 1) << "the refused changes are told: " << all.toStdString();
        for (const QString& alert : unsaved) {
            EXPECT_TRUE(alert.contains(storeName())) << alert.toStdString();
            EXPECT_TRUE(alert.contains(kDiskFailed)) << alert.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ReportOnAFailedDisk,
    ::testing::Values(SavingClick{"Confirm", [](UIReportViewController& r) { r.confirmButtonAction(); }},
                      SavingClick{"Share", [](UIReportViewController& r) { r.shareButtonAction(); }},
                      SavingClick{"Print", [](UIReportViewController& r) { r.writePrintPages(); }}),
    [](const auto& info) { return std::string(info.param.name); });

class StartOnAFailedDisk : public FailedDiskStore
{
protected:
    StartOnAFailedDisk()
        : FailedDiskStore(QStringLiteral("start_on_failed_disk"))
    {
    }
};

TEST_F(StartOnAFailedDisk, SaysTheDiskFailedAndWhatToDo)
{
    RecordStore::close();
    ASSERT_TRUE(disk.fail());
    AppDelegate program;
    QString told;
    if (!program.launch(noPrograms.path(), screenWidth, &settings(), silentPrintPort()))
        told = program.launchProblem();
    else
        RecordStore::shared();
    told += alertsOfTheStep(QStringLiteral("start")).join(u'\n');
    EXPECT_TRUE(told.contains(kDiskFailed)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Have the disk checked"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("unable to open"))) << told.toStdString();
    EXPECT_FALSE(told.contains(kDamaged)) << told.toStdString();
}

} // namespace
} // namespace corvana::test
