// Live prints of a test on the demo ECG, received by the local print service.
#include "app/control/LivePrintPanels.h"
#include "app/control/LivePrints.h"
#include "app/records/BPResult.h"
#include "app/records/Patient.h"
#include "app/report/PageText.h"
#include "app/report/PelkPoster.h"
#include "app/report/UIReportBaseObject.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/control/LiveParts.h"
#include "tests/app/report/PageImages.h"
#include "tests/support/LogWatch.h"
#include "tools/printservice/PrintService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using namespace corvana::test;

// The left and bottom panels as the clinician sees them.
class PrintPanels : public LivePrintPanels
{
public:
    QString heartRateText() const override { return hr; }
    QString systolicText() const override { return systolic; }
    QString diastolicText() const override { return diastolic; }
    QString spO2Text() const override { return spO2; }
    float endReviewingSeconds() const override { return endReviewing; }
    StaticLevel* viewingStaticLevel() const override { return viewing; }
    Source liveSource() const override { return {500.0f, QStringLiteral("QORVA12345")}; }

    QString hr = QStringLiteral("72");
    QString systolic = QStringLiteral("--");
    QString diastolic = QStringLiteral("--");
    QString spO2 = QStringLiteral("97");
    float endReviewing = -1.0f;
    StaticLevel* viewing = nullptr;
};

class LivePrintsTest : public LiveParts
{
protected:
    void SetUp() override
    {
        LiveParts::SetUp();
        PrintService::Options options;
        options.folder = kept.path();
        options.port = 0;
        options.maxBodyBytes = 64 * 1024 * 1024;
        options.print = PrintService::PrintMode::Keep;
        service = std::make_unique<PrintService>(options);
        const quint16 port = service->start();
        ASSERT_NE(port, 0);
        poster.setPort(port);
    }
    LivePrints prints()
    {
        return LivePrints({controller.state(), [this] { return controller.currentTest(); }, buffer, recording, devices,
                           panels, &PrintPageSettings::current, &poster});
    }
    // The pages the service kept, once `count` have arrived.
    QStringList receivedPages(int count)
    {
        QStringList files;
        EXPECT_TRUE(waitUntil([&] {
            files = QDir(kept.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
            return files.size() >= count;
        }));
        return files;
    }
    QImage page(const QString& file) const { return QImage(QDir(kept.path()).filePath(file)); }
    // The texts of the newest page the service kept, once `count` have arrived.
    QStringList printedTexts(int count)
    {
        const QStringList files = receivedPages(count);
        QStringList texts;
        if (files.size() < count)
            return texts;
        const QImage printed = page(files[count - 1]);
        keepForLooking(printed, QStringLiteral("live_print_%1").arg(count));
        for (const PageText::Item& item : PageText::of(printed))
            texts.append(item.text);
        return texts;
    }
    static std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }
    static void addReading(StressTest* test, float second)
    {
        BPResult* reading = Patient::createBPResult();
        reading->second = second;
        reading->systolic = 150.0f;
        reading->diastolic = 80.0f;
        reading->test = test;
    }

    QTemporaryDir kept;
    std::unique_ptr<PrintService> service;
    PelkPoster poster;
    PrintPanels panels;
};

TEST_F(LivePrintsTest, TimerPrintsTheNewestSecondsOfTheExercise)
{
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toExercise(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    for (int second = 0; second < 12; ++second)
        recordSecond(rest);

    prints().autoPrintButtonAction(false);
    const QStringList files = receivedPages(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().endsWith(QStringLiteral("_autoPrint.png"))) << files.front().toStdString();
    const QImage printed = page(files.front());
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*test);
    ASSERT_EQ(printed.size(), sheet.size());
    EXPECT_NE(printed.convertToFormat(QImage::Format_RGB32), sheet.convertToFormat(QImage::Format_RGB32))
        << "the strip and its values are on the sheet";
}

TEST_F(LivePrintsTest, ReviewedSecondOfAStoredTestIsKeptAndPrinted)
{
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    ASSERT_NE(toReview(rest, shortProtocol()), nullptr);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kReview);

    panels.endReviewing = 20.0f;
    prints().autoPrintButtonAction(true);
    const QStringList files = receivedPages(1);
    ASSERT_EQ(files.size(), 1);
    QFile written(documentsPath(QString::fromLatin1(LivePrints::kFileName)));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(page(files.front()).convertToFormat(QImage::Format_RGB32),
              QImage::fromData(written.readAll()).convertToFormat(QImage::Format_RGB32));
}

TEST_F(LivePrintsTest, RestingLevelUnderReviewPrintsItsOwnECG)
{
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toReview(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    panels.viewing = test->staticECG();
    panels.endReviewing = 3.0f;
    LogWatch failed(QStringLiteral("from static ECG failed"));
    prints().autoPrintButtonAction(true);
    const QStringList files = receivedPages(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(page(files.front()).size(), UIReportBaseObject::buildBaseImageWithStress(*test).size());
    EXPECT_FALSE(failed.seen());
}

// Stages of 10 s: a reading in Stress 1 at 4 s is printed as measured only on Stress 1's strips;
// later ones give its own time. Stage, time and values are those of the strip's end.
TEST_F(LivePrintsTest, ACarriedReadingGivesItsTime)
{
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toExercise(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    addReading(test, 4.0f);
    panels.systolic = QStringLiteral("150");
    panels.diastolic = QStringLiteral("80");
    for (int second = 0; second < 12; ++second)
        recordSecond(rest);
    prints().autoPrintButtonAction(false);
    QStringList texts = printedTexts(1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Stress 2"))) << joined(texts);
    EXPECT_EQ(joined(texts.filter(QStringLiteral("BP:"))), "BP: 150/80 at 00:04") << "live strip";

    for (int second = 0; second < 100 && controller.state().currentState() == MainScreenState::kExercise; ++second)
        recordSecond(rest);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kReview);
    const struct
    {
        float second;
        const char* stage;
        const char* time;
        const char* pressure;
    } reviewed[] = {{8.0f, "Stress 1", "Time: 00:08", "BP: 150/80 mmHg"},
                    {15.0f, "Stress 2", "Time: 00:15", "BP: 150/80 at 00:04"}};
    int printed = 1;
    for (const auto& c : reviewed) {
        panels.endReviewing = c.second;
        prints().autoPrintButtonAction(true);
        texts = printedTexts(++printed);
        EXPECT_TRUE(texts.contains(QString::fromLatin1(c.stage))) << joined(texts);
        EXPECT_EQ(joined(texts.filter(QStringLiteral("Time:"))), c.time) << c.second;
        EXPECT_EQ(joined(texts.filter(QStringLiteral("BP:"))), c.pressure) << c.second;
    }
}

// The test ran without an oximeter: a reviewed second has no SpO2 to print, not one of 0 %.
TEST_F(LivePrintsTest, ReviewedSecondWithoutOximeterTellsNoSpO2)
{
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    ASSERT_NE(toReview(rest, shortProtocol()), nullptr);
    panels.endReviewing = 8.0f;
    prints().autoPrintButtonAction(true);
    const QStringList texts = printedTexts(1);
    EXPECT_EQ(joined(texts.filter(QStringLiteral("SpO2:"))), "SpO2: --%") << joined(texts);
}

TEST_F(LivePrintsTest, HomeScreenPrintsNothing)
{
    LogWatch wrong(QStringLiteral("There is wrong from somewhere."));
    prints().autoPrintButtonAction(false);
    EXPECT_TRUE(wrong.seen());
    EXPECT_EQ(poster.task(), nullptr) << "no upload started";
}

struct DispatchCase
{
    const char* name;
    int64_t state;
    bool fromButton;
    float endReviewing;
    LivePrints::Page page;
};

void PrintTo(const DispatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintDispatch : public ::testing::TestWithParam<DispatchCase>
{
};

TEST_P(PrintDispatch, StateSenderAndReviewChooseThePage)
{
    const DispatchCase& c = GetParam();
    EXPECT_EQ(LivePrints::pageFor(c.state, c.fromButton, c.endReviewing), c.page);
}

using Page = LivePrints::Page;
INSTANTIATE_TEST_SUITE_P(
    Prints, PrintDispatch,
    ::testing::Values(DispatchCase{"homeTimer", MainScreenState::kHome, false, -1, Page::None},
                      DispatchCase{"homeButton", MainScreenState::kHome, true, 5, Page::None},
                      DispatchCase{"restingButton", MainScreenState::kResting, true, 5, Page::Live},
                      DispatchCase{"preparedButton", MainScreenState::kPrepared, true, -1, Page::Live},
                      DispatchCase{"waitingTimer", MainScreenState::kPhaseFinished, false, -1, Page::Live},
                      DispatchCase{"exerciseTimerWhileReviewing", MainScreenState::kExercise, false, 5, Page::Live},
                      DispatchCase{"exerciseButton", MainScreenState::kExercise, true, -1, Page::Live},
                      DispatchCase{"exerciseButtonReviewing", MainScreenState::kExercise, true, 5, Page::Reviewed},
                      DispatchCase{"reviewButton", MainScreenState::kReview, true, -1, Page::Reviewed},
                      DispatchCase{"reviewTimer", MainScreenState::kReview, false, 5, Page::Live}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LivePrintStrip, A4LandscapeHoldsElevenAndAHalfSeconds)
{
    EXPECT_NEAR(LivePrints::stripSeconds(297.0, false), 11.52f, 1e-4);
    EXPECT_NEAR(LivePrints::stripSeconds(297.0, true), 10.56f, 1e-4);
}

} // namespace
} // namespace corvana
