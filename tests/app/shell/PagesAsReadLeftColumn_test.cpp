// The page the left column prints in the review of a treadmill test on the launched program, at
// the screen sizes the program is used on: the load as the test recorded it, decimals and all,
// and the patient's whole name, both names at their limit.
#include "app/monitor/ProgressReviewWindow.h"
#include "app/monitor/UIBottomView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/report/PageText.h"
#include "app/report/PelkPoster.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/KeptPrintService.h"

#include <QRegularExpression>

namespace corvana::test {

namespace {

constexpr int kRestingWaitMs = 180000;
constexpr int kWaitMs = 60000;
// Seconds into the first Bruce stage, at its 2.7 km/h and 10 %.
constexpr std::size_t kSecondsOfExercise = 12;
constexpr float kReviewedSecond = 9.0f;

class PagesAsReadText : public LaunchedProgram, public ::testing::WithParamInterface<int>
{
protected:
    PagesAsReadText()
    {
        screenWidth = GetParam();
        launch();
        service = keptPrintService(kept.path(), pages);
    }
    ~PagesAsReadText() override { PelkPoster::shared().setPort(PelkPoster::kDefaultPort); }

    // The default treadmill protocol run for a few seconds of its first 3-minute stage, ended, and
    // open in the review.
    void toReview(const Patient* patient)
    {
        ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(restThenExercise(kRestingWaitMs, kWaitMs));
        ASSERT_TRUE(waitUntil([&] { return driver->recordedSeconds() >= kSecondsOfExercise; }, kWaitMs));
        ASSERT_TRUE(driver->endTest(kWaitMs)) << "the test ends";
    }

    QTemporaryDir kept;
    QStringList pages;
    std::unique_ptr<PrintService> service;
};

} // namespace

TEST_P(PagesAsReadText, LeftColumnReviewPageGivesTheRecordedLoadAndTheWholeName)
{
    ASSERT_NE(service, nullptr) << "the print service listens";
    ASSERT_TRUE(delegate.startDemo());
    Patient* patient = readyPatient();
    patient->firstname = QStringLiteral("Αικατερίνη-Μαργαρίτα");
    patient->lastname = QStringLiteral("Παπαδοπούλου-Βλαχάκη");
    ASSERT_TRUE(patient->save());
    ASSERT_NO_FATAL_FAILURE(toReview(patient));

    // The review's cursor where the clinician drags it, into the first stage's load.
    ProgressReviewWindow* review = main->live().bar().reviewWindow();
    ASSERT_NE(review, nullptr);
    review->showAtSecond(kReviewedSecond, nullptr);
    ASSERT_TRUE(waitUntil([&] { return main->live().bottom().endReviewingSeconds() > 1.0f; }, kWaitMs))
        << "the review shows the second";
    click(main->live().left().autoPrintButton());
    ASSERT_TRUE(waitUntil([&] { return !pages.isEmpty(); }, kWaitMs)) << "no page reached the print service";
    const QImage page(pages.first());
    keepForLooking(page, QStringLiteral("pages_as_read_left_column_%1").arg(screenWidth));
    QStringList texts;
    for (const PageText::Item& item : PageText::of(page))
        texts << item.text;
    const std::string all = texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Name: ") + patient->name())) << all;

    // The strip ends at the second its time gives; its load is that second's record.
    const QRegularExpressionMatch time =
        QRegularExpression(QStringLiteral("^Time: (\\d\\d):(\\d\\d)$")).match(texts.filter(QStringLiteral("Time:")).value(0));
    ASSERT_TRUE(time.hasMatch()) << all;
    const float second = float(time.captured(1).toInt() * 60 + time.captured(2).toInt());
    const std::optional<NSSpeedObject> load =
        main->live().bar().recordings().loadSpeedFor(second, NSStressTestDataManager::kRunning);
    ASSERT_TRUE(load.has_value()) << "no record of second " << second;
    ASSERT_GT(load->treanmillSpeed, 0.0f) << "the treadmill ran: " << all;
    EXPECT_TRUE(texts.contains(QString::asprintf("Speed: %.1f km/h", double(load->treanmillSpeed)))) << all;
    EXPECT_TRUE(texts.contains(QString::asprintf("Grade: %.1f%%", double(load->treanmillSlope)))) << all;
}

INSTANTIATE_TEST_SUITE_P(Screens, PagesAsReadText, ::testing::Values(1366, 1920, 2560));

} // namespace corvana::test
