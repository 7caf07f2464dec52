// Live prints of a test on the demo ECG, received by the local print service.
#include "app/control/LivePrintPanels.h"
#include "app/control/LivePrints.h"
#include "app/records/BPResult.h"
#include "app/monitor/EventPagePrinter.h"
#include "app/patients/UIPatientInformationView.h"
#include "app/records/ManualEvent.h"
#include "app/records/Patient.h"
#include "app/records/StressTestPages.h"
#include "app/report/PageText.h"
#include "app/report/PelkPoster.h"
#include "app/report/ReportOutput.h"
#include "app/report/TestMaximumMET.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportViewController.h"
#include "app/report/UnreadRecordingNote.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/control/LiveParts.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/PrintSettingsRecords.h"
#include "tests/support/LogWatch.h"
#include "tools/printservice/PrintService.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
    // A negative value stands for no reviewed second. During the exercise the button then prints
    // the live strip, while 5 would print the reviewed second.
    float endReviewingSeconds() const override { return endReviewing; }
    StaticLevel* viewingStaticLevel() const override { return viewing; }
    Source liveSource() const override { return {500.0f, QStringLiteral("QORVA12345")}; }

    QString hr = QStringLiteral("72");
    QString systolic = QStringLiteral("--");
    QString diastolic = QStringLiteral("--");
    QString spO2 = QStringLiteral("97");
    float endReviewing = -1.0f;
    // Null means that no static level is on screen. A test points it at the resting ECG or the
    // warm-up, and endReviewing is then set to a second to print of that level.
    StaticLevel* viewing = nullptr;
};

// Runs a print service of its own for each test. A print goes from LivePrints through the poster
// to the service, which keeps it as a PNG in a temporary folder, and the tests read their pages
// back from there.
class LivePrintsTest : public LiveParts
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp leaves only that function, so the macro is needed to
        // stop this one too before it builds on half-made parts.
        ASSERT_NO_FATAL_FAILURE(LiveParts::SetUp());
        PrintService::Options options;
        options.folder = kept.path();
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        // The port in use is known only from start().
        options.port = 0;
        options.maxBodyBytes = 64 * 1024 * 1024;
        options.print = PrintService::PrintMode::Keep;
        service = std::make_unique<PrintService>(options);
        const quint16 port = service->start();
        ASSERT_NE(port, 0);
        // Has to follow start(), as there is no port to send to before it. A zero port has already
        // ended the set-up above.
        poster.setPort(port);
    }
    // Each call builds a new LivePrints from the controller, panels and recording as they stand,
    // so a test changes the panels first and then calls this. The object lasts for one statement
    // only; the poster belongs to the fixture and is still there while the page travels. The
    // current test and the page settings are handed over as functions, not as values.
    LivePrints prints()
    {
        return LivePrints({controller.state(), [this] { return controller.currentTest(); }, buffer, recording, devices,
                           panels, &PrintPageSettings::current, &poster});
    }
    // The pages the service kept, once `count` have arrived.
    QStringList receivedPages(int count)
    {
        // Pages arrive some time after the print call, so the folder is read again until it holds
        // enough of them. Sorting by name gives the order the callers index by. On a timeout the
        // test is marked as failed but the short list is still returned, so callers check its size
        // before they index it. More pages than asked for also end the wait.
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
        // The count is also the page's position from one: 2 waits for two files and reads
        // files[1]. A test can therefore read an earlier page after later ones were printed.
        const QStringList files = receivedPages(count);
        QStringList texts;
        // After a timeout files[count - 1] would lie past the end of the list, so an empty list is
        // returned and the caller's text checks fail instead.
        if (files.size() < count)
            return texts;
        const QImage printed = page(files[count - 1]);
        keepForLooking(printed, QStringLiteral("live_print_%1").arg(count));
        for (const PageText::Item& item : PageText::of(printed))
            texts.append(item.text);
        return texts;
    }
    static std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }
    // Adds a reading of 150/80 to the test at the given second. A test that prints a live strip
    // sets the same figures in the panels.
    static void addReading(StressTest* test, float second)
    {
        BPResult* reading = Patient::createBPResult();
        reading->second = second;
        reading->systolic = 150.0f;
        reading->diastolic = 80.0f;
        reading->test = test;
    }

    // Members are destroyed in reverse order, so the poster and the service are gone before the
    // folder they fill is deleted. Keep the folder declared first.
    QTemporaryDir kept;
    std::unique_ptr<PrintService> service;
    PelkPoster poster;
    PrintPanels panels;
};

TEST_F(LivePrintsTest, TimerPrintsTheNewestSecondsOfTheExercise)
{
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toSteppedExercise(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    // Twelve seconds are just more than the 11.52 s that the last test of this document expects on
    // a 297 mm strip.
    for (int second = 0; second < 12; ++second)
        recordSecond(rest);

    prints().autoPrintButtonAction(false);
    const QStringList files = receivedPages(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().endsWith(QStringLiteral("_autoPrint.png"))) << files.front().toStdString();
    const QImage printed = page(files.front());
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*test);
    ASSERT_EQ(printed.size(), sheet.size());
    // Both images are brought to one format first. A page loaded from PNG may have another format
    // than a drawn one, and the two could then count as different without a single pixel
    // differing.
    EXPECT_NE(printed.convertToFormat(QImage::Format_RGB32), sheet.convertToFormat(QImage::Format_RGB32))
        << "the strip and its values are on the sheet";
}

TEST_F(LivePrintsTest, ReviewedSecondOfAStoredTestIsKeptAndPrinted)
{
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    ASSERT_NE(toReview(rest, shortProtocol()), nullptr);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kReview);

    // In the review state the button prints the reviewed page, here the one that ends at 20 s.
    panels.endReviewing = 20.0f;
    prints().autoPrintButtonAction(true);
    const QStringList files = receivedPages(1);
    ASSERT_EQ(files.size(), 1);
    // Opened only after the service has the page. The copy in the documents folder and the page
    // received must agree pixel for pixel, so the clinician's file is what was printed.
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
    // With a static level set, this is a second of the resting ECG and not of the exercise.
    panels.endReviewing = 3.0f;
    // Has to exist before the print, as it can only report messages logged while it watches.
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
    StressTest* test = toSteppedExercise(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    // The reading lies in Stress 1, which covers the first 10 s. The live strip below ends at 12 s
    // in Stress 2, so the pressure is a carried one and is printed with its time, 00:04.
    addReading(test, 4.0f);
    panels.systolic = QStringLiteral("150");
    panels.diastolic = QStringLiteral("80");
    for (int second = 0; second < 12; ++second)
        recordSecond(rest);
    prints().autoPrintButtonAction(false);
    QStringList texts = printedTexts(1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Stress 2"))) << joined(texts);
    // Joining everything that contains "BP:" also checks the number of such texts: a second
    // pressure on the page would add " | " and more text, and none would leave an empty string.
    EXPECT_EQ(joined(texts.filter(QStringLiteral("BP:"))), "BP: 150/80 at 00:04") << "live strip";

    // Records on until the protocol ends the exercise by itself. The limit of 100 keeps the test
    // from running for ever if the state never changes, and the assertion after it then tells.
    for (int second = 0; second < 100 && controller.state().currentState() == MainScreenState::kExercise; ++second)
        recordSecond(rest);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kReview);
    // Second 8 is in Stress 1, where the reading was taken, so it prints with its unit. Second 15
    // is in Stress 2, so the same reading prints with its time instead.
    const struct
    {
        float second;
        const char* stage;
        const char* time;
        const char* pressure;
    } reviewed[] = {{8.0f, "Stress 1", "Time: 00:08", "BP: 150/80 mmHg"},
                    {15.0f, "Stress 2", "Time: 00:15", "BP: 150/80 at 00:04"}};
    // The live strip is already kept as page 1. The increment comes before each use, so the two
    // reviewed seconds read pages 2 and 3.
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
    // The panel still shows 97 at this point, so a page that took its value from the live panel
    // would fail here as well as one that printed 0.
    EXPECT_EQ(joined(texts.filter(QStringLiteral("SpO2:"))), "SpO2: --%") << joined(texts);
}

// A reviewed second of a test whose folder was moved away after the test: its values print "--",
// as on the report's pages, with their note; none reads as a measured 0.
class UnreadSinglePage : public LivePrintsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(UnreadSinglePage, PrintsNoValueNotRead)
{
    const bool movedAway = GetParam();
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toReview(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    // The path is taken while the folder is still in place, as it is needed twice: to move the
    // folder away and to bring it back.
    const QString folder = documentsPath(test->folder());
    // The test opened again once its folder has gone.
    recording.setCurrentStressTest(nullptr);
    // Deletes its content when the test ends, so the folder has to be moved back before that.
    // After the move the checks are EXPECT and not ASSERT, so that a failed one does not skip the
    // way back.
    QTemporaryDir aside;
    if (movedAway) {
        ASSERT_TRUE(QDir().rename(folder, aside.filePath(QStringLiteral("moved"))));
    }
    recording.setCurrentStressTest(test);

    panels.endReviewing = 8.0f;
    prints().autoPrintButtonAction(true);
    const QStringList texts = printedTexts(1);
    // The line breaks keep texts apart: the patterns below contain spaces but no line break, so
    // they cannot match across the end of one text and the start of the next.
    const QString all = texts.join(u'\n');
    static const QRegularExpression zero(QStringLiteral("METs: 0\\.0|HR: 0 bpm|Power: 0 W|Speed: 0\\.0"));
    // Zeros are refused only for the moved folder. In a readable test a zero can be a measured
    // value.
    EXPECT_FALSE(movedAway && zero.match(all).hasMatch()) << joined(texts);
    // Compared with the parameter, so it checks both ways: the moved folder must give "HR: --" and
    // the readable one must not, which a page that printed dashes everywhere would fail.
    EXPECT_EQ(texts.contains(QStringLiteral("HR: --")), movedAway) << joined(texts);
    EXPECT_TRUE(!movedAway || texts.contains(QStringLiteral("METs: --"))) << joined(texts);
    // The note as far as the page's band holds it.
    EXPECT_EQ(all.contains(UnreadRecordingNote::text().section(u':', 0, 0)), movedAway) << joined(texts);
    if (movedAway) {
        EXPECT_TRUE(QDir().rename(aside.filePath(QStringLiteral("moved")), folder));
    }
}

INSTANTIATE_TEST_SUITE_P(UnreadTests, UnreadSinglePage, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "moved_away" : "readable"); });

TEST_F(LivePrintsTest, HomeScreenPrintsNothing)
{
    LogWatch wrong(QStringLiteral("There is wrong from somewhere."));
    prints().autoPrintButtonAction(false);
    EXPECT_TRUE(wrong.seen());
    // Asking the poster directly avoids waiting for a page that must not come, which would use up
    // the whole time limit of waitUntil.
    EXPECT_EQ(poster.task(), nullptr) << "no upload started";
}

// A treadmill test as the clinician reads its pages: a warm-up and a first stage at 2.7 km/h and
// 2.5 %, a second stage that peaks at 5.5 km/h, then the review.
class PagesAsReadText : public PrintSettingsKept<LivePrintsTest>
{
protected:
    static constexpr float kStageSpeed = 2.7f;
    static constexpr float kGrade = 2.5f;
    static constexpr float kPeakSpeed = 5.5f;
    // Lies within the first stage, so the live strip is printed at 2.7 km/h and before the speed
    // goes up to the peak.
    static constexpr float kLiveStripSecond = 5.0f;

    static StressTestCreator::Protocol treadmillProtocol()
    {
        // The load kind is changed before a test is made from the protocol, so that its pages give
        // speed and grade.
        StressTestCreator::Protocol protocol = shortProtocol();
        protocol.loadKind = DeviceType::Treadmill;
        return protocol;
    }

    // Through warm-up into the first stage, as far as the live strip's second.
    StressTest* treadmillTestToExercise(DemoRecording& rest)
    {
        recordingDevice = 1;
        // Speed and grade come first in the list. Every second recorded from here on, the whole
        // warm-up included, carries this load until the list is changed.
        devices.values = {kStageSpeed, kGrade, -1.0f, -1.0f};
        StressTest* test = toRestingStored(rest, treadmillProtocol());
        if (!test)
            return nullptr;
        controller.phases().warmupStart(test);
        // The test steps the seconds; the record timer would add the ones a loaded machine lets pass.
        controller.run().stopRecordTimer();
        // Warm-up of 25 s, long enough for the tests that later print it as reviewed at second 10.
        for (int second = 0; second < 25; ++second)
            recordSecond(rest);
        controller.phases().warmupCompleted(test);
        controller.runningStart();
        // Stopped a second time because the exercise has been started since the first stop; the
        // reason is the same as in the warm-up.
        controller.run().stopRecordTimer();
        // Has no limit of its own: it relies on recordSecond moving the stress duration forward
        // until it reaches 5 s.
        while (recording.existStressDuration() < kLiveStripSecond)
            recordSecond(rest);
        return test;
    }

    // Through warm-up and both stages to the review; the live strip is printed as the first page.
    StressTest* treadmillTestToReview(DemoRecording& rest)
    {
        StressTest* test = treadmillTestToExercise(rest);
        if (!test)
            return nullptr;
        prints().autoPrintButtonAction(false);
        // The level at second 0 is kept to notice the change of stage by comparing pointers. As
        // soon as the level for the recorded duration is another one, the devices report 5.5 km/h,
        // so the seconds before it keep 2.7 km/h.
        const StressTestLevel* first = test->levelFor(0.0f);
        for (int second = 0; second < 100 && controller.state().currentState() == MainScreenState::kExercise; ++second) {
            if (test->levelFor(recording.existStressDuration()) != first)
                devices.values = {kPeakSpeed, kGrade, -1.0f, -1.0f};
            recordSecond(rest);
        }
        // A function that returns a value cannot use ASSERT, so a test that did not reach the
        // review is reported here and still returned.
        EXPECT_EQ(controller.state().currentState(), MainScreenState::kReview);
        return test;
    }

    // The reviewed test of a patient with a mark, every section printed in the orientation.
    StressTest* markedTestToReview(bool landscape, ManualEvent*& mark)
    {
        // Lives only within this function, so all recording has to be finished before it returns;
        // what follows in the tests only reads the test.
        DemoRecording rest(QStringLiteral("StaticECG.dat"));
        StressTest* test = treadmillTestToReview(rest);
        if (!test || !test->patient())
            return nullptr;
        // The caller's pointer is set only on success. When null is returned it stays as it was,
        // so callers check the returned test before they use the mark.
        mark = Patient::createManualEvent();
        mark->second = 8.0f;
        mark->symptom = QStringLiteral("Dyspnoea");
        mark->test = test;
        QStringList sections;
        for (const char* key : kSectionKeys)
            sections << QString::fromLatin1(key);
        // The sections and the orientation are set after the live strip was printed, so they hold
        // for the pages built from now on and not for that strip.
        include(sections);
        orientation(landscape);
        return test;
    }

    // Every page printed of the test: the whole report, the mark's page and the left column's
    // print of a reviewed second, their captions in `captions`.
    QList<QImage> everyPrintedPage(StressTest& test, const ManualEvent& mark, QStringList& captions)
    {
        panels.viewing = nullptr;
        panels.endReviewing = 8.0f;
        // The button in the review state prints second 8, which is also the second of the mark.
        prints().autoPrintButtonAction(true);
        // The live strip printed on the way to the review, then this one.
        const QStringList received = receivedPages(2);
        // The caller gets an empty list and stops there, instead of checking the wrong page as the
        // reviewed one.
        if (received.size() != 2) {
            ADD_FAILURE() << received.size() << " pages printed";
            return {};
        }
        UIReportViewController window(&recording);
        window.setTest(&test);
        // The report fills the captions for its own pages. The two pages added below get theirs in
        // the same order, because callers look up captions[k] for pages[k].
        QList<QImage> pages = window.buildFullReport(&captions);
        pages << EventPagePrinter::page(test, recording, NSStressTestDataManager::kRunning, mark)
              << page(received.last());
        // The first page received is left out on purpose: it was printed before the caller changed
        // the patient's texts, so it cannot carry them.
        captions << QStringLiteral("mark page") << QStringLiteral("left column's review page");
        return pages;
    }

    // The text of the pages as a PDF.
    static QString pdfText(const QList<QImage>& pages, const QStringList& captions, bool landscape)
    {
        QTemporaryDir pdfs;
        const QString pdf = pdfs.filePath(QStringLiteral("pages.pdf"));
        QString error;
        if (!ReportOutput::writePdf(pages, captions, pdf, landscape, &error)) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        // The dash makes pdftotext write to its standard output. The tool has to finish before
        // this function returns, as the temporary folder with the PDF goes away then.
        return toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    }
};

// Every printed speed and grade keeps its decimal: a 2.7 km/h stage at 2.5 % printed as 3 km/h at
// 2 % is another load, and so is a 5.5 km/h peak printed as 6 km/h.
TEST_F(PagesAsReadText, EveryPrintedLoadKeepsItsDecimal)
{
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = treadmillTestToReview(rest);
    ASSERT_NE(test, nullptr);
    ASSERT_NE(test->warmup(), nullptr);
    const QStringList stageLoad{QStringLiteral("Speed: 2.7 km/h"), QStringLiteral("Grade: 2.5%")};
    // Matches a whole text with no decimal, such as "Speed: 3 km/h" or "Grade: 2%". "Speed: 2.7
    // km/h" does not match, because the point cannot stand between the digits and the unit.
    const QRegularExpression wholeLoad(QStringLiteral("^(Speed: \\d+ km/h|Grade: \\d+%)$"));

    // Second 8 belongs to the first stage, so this page has to show 2.7 km/h and not the later
    // peak.
    panels.endReviewing = 8.0f;
    prints().autoPrintButtonAction(true);
    panels.viewing = test->warmup();
    panels.endReviewing = 10.0f;
    prints().autoPrintButtonAction(true);
    UIReportViewController window(&recording);
    window.setTest(test);
    QStringList captions;
    const QList<QImage> report = window.buildFullReport(&captions);
    // The warm-up page is found by its caption, which is the posture text of the level. A caption
    // that is not there gives -1, and the assertion below stops the test before that is used as an
    // index.
    const qsizetype warmUp = captions.indexOf(test->warmup()->posture());
    ASSERT_GE(warmUp, 0) << captions.join(u'|').toStdString();
    keepForLooking(report[warmUp], QStringLiteral("pages_as_read_warm_up"));
    QStringList warmUpPage;
    for (const PageText::Item& item : PageText::of(report[warmUp]))
        warmUpPage << item.text;

    // The positions follow the order of printing: the live strip on the way to the review, then
    // the stage, then the warm-up. The fourth page comes from the report and not from the print
    // service.
    const struct
    {
        const char* page;
        QStringList texts;
    } printed[] = {{"live strip", printedTexts(1)},
                   {"left column's review of a stage", printedTexts(2)},
                   {"left column's review of the warm-up", printedTexts(3)},
                   {"report's warm-up page", warmUpPage}};
    for (const auto& c : printed) {
        for (const QString& load : stageLoad)
            EXPECT_TRUE(c.texts.contains(load)) << c.page << ": no \"" << load.toStdString() << "\" in "
                                                << joined(c.texts);
        EXPECT_TRUE(c.texts.filter(wholeLoad).isEmpty()) << c.page << ": " << joined(c.texts.filter(wholeLoad));
    }
    // The maximum comes from the second stage, so it shows 5.5 km/h with the grade unchanged at
    // 2.5%.
    EXPECT_EQ(TestMaximumMET::of(*test, recording).loadText(test->device_Type()).toStdString(), "5.5 km/h  2.5%")
        << "the summary's maximum load";
}

// While the exercise runs, the live strip and the left column's prints of a reviewed moment and of
// the warm-up say nothing of a test waiting or unfinished: the test is being recorded.
TEST_F(PagesAsReadText, PrintsDuringTheExerciseCarryNoWaitingNote)
{
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = treadmillTestToExercise(rest);
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kExercise);
    prints().autoPrintButtonAction(false);
    // The exercise has reached 5 s, so second 4 is already recorded and can be reviewed while the
    // test goes on.
    panels.endReviewing = 4.0f;
    prints().autoPrintButtonAction(true);
    panels.viewing = test->warmup();
    panels.endReviewing = 10.0f;
    prints().autoPrintButtonAction(true);
    const QStringList files = receivedPages(3);
    ASSERT_EQ(files.size(), 3);
    const QStringList captions{QStringLiteral("live strip"), QStringLiteral("reviewed moment"),
                               QStringLiteral("reviewed warm-up")};
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Each page goes into a PDF of its own, so a failure names the page that caused it.
        const QString text = pdfText({page(files[i])}, {captions[i]}, false);
        // Also proves that the page's text could be read at all. An empty text would pass the
        // check for unwanted notes below.
        EXPECT_TRUE(text.contains(QStringLiteral("Speed: 2.7 km/h"))) << captions[i].toStdString() << ": "
                                                                      << text.toStdString();
        static const QRegularExpression waiting(QStringLiteral("unfinished|not yet completed|waits|could not be read"),
                                                QRegularExpression::CaseInsensitiveOption);
        EXPECT_FALSE(waiting.match(text).hasMatch()) << captions[i].toStdString() << ": " << text.toStdString();
    }
}

// A reviewed second, or a mark made while reviewing, that ends in a fraction where the load changes
// at the next whole second: the page's time names the second whose record gives its load, as the
// review box and the tabular row show it.
TEST_F(PagesAsReadText, PagesNameTheSecondOfTheirLoad)
{
    DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = treadmillTestToReview(rest);
    ASSERT_NE(test, nullptr);
    // Gives the recorded speed of a whole second, or -1 where there is no record, which is lower
    // than every real speed.
    const auto speedAt = [&](int second) {
        const std::optional<NSSpeedObject> load = recording.loadSpeedFor(float(second), NSStressTestDataManager::kRunning);
        return load ? load->treanmillSpeed : -1.0f;
    };
    // Steps forward while the next second has the same speed, and ends on the last second before a
    // change or before the records end.
    int last = 0;
    while (speedAt(last + 1) >= 0.0f && speedAt(last + 1) == speedAt(last))
        ++last;
    // Tells the two ends apart: a step from 2.7 to 5.5 passes, while the end of the records gives
    // -1 and fails.
    ASSERT_GT(speedAt(last + 1), speedAt(last)) << "no second where the load steps up";

    // The fraction is above one half, so rounding and cutting off give different seconds. If the
    // last second were 9, then 9.6 would round to 10, which has the next load, while the page has
    // to say 9.
    const float reviewed = float(last) + 0.6f;
    panels.endReviewing = reviewed;
    prints().autoPrintButtonAction(true);
    ManualEvent* mark = Patient::createManualEvent();
    mark->second = reviewed;
    mark->test = test;
    QStringList markPage;
    for (const PageText::Item& item :
         PageText::of(EventPagePrinter::page(*test, recording, NSStressTestDataManager::kRunning, *mark)))
        markPage << item.text;
    const struct
    {
        const char* page;
        QStringList texts;
    } printed[] = {{"left column's review", printedTexts(2)}, {"mark's page", markPage}};
    for (const auto& c : printed) {
        EXPECT_TRUE(c.texts.contains(StressTestPages::timeText(float(last)))) << c.page << ": " << joined(c.texts);
        // The speed is taken from the record of the named second, so time and load on the page are
        // checked against the same second.
        EXPECT_TRUE(c.texts.contains(QString::asprintf("Speed: %.1f km/h", double(speedAt(last)))))
            << c.page << ": " << joined(c.texts);
    }
}

struct NameCase
{
    const char* script;
    const char* first;
    const char* last;
};

// Both names at the patient form's limit of 20 characters.
constexpr NameCase kNamesAtTheirLimit[] = {
    {"Latin", "Anne-Sophie Mariette", "Wojciechowska-Müller"},
    {"Latin capitals", "ANNE-SOPHIE MARIETTE", "WOJCIECHOWSKA-MÜLLER"},
    {"Greek", "Αικατερίνη-Μαργαρίτα", "Παπαδοπούλου-Βλαχάκη"},
    {"Cyrillic", "Александра-Валентина", "Щербакова-Шереметева"},
    {"CJK", "司马慕容欧阳上官诸葛东方皇甫尉迟公孙长孙", "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"},
};

// Where the name may ink: its own column, a margin before the next item, down to the content.
QRect nameRoom(const QSize& sheet)
{
    // The header has three columns in portrait and six in landscape, between margins of 24. For a
    // landscape sheet 2448 wide a column is 400, so the name starts at 24 + 3.2 * 400 = 1304 and
    // may be 376 wide. A portrait sheet 1248 wide has the same column width, and there the name
    // starts at 24.
    const bool landscape = sheet.width() > sheet.height();
    const qreal unit = (sheet.width() - 48) / (landscape ? 6.0 : 3.0);
    const qreal left = 24 + (landscape ? 3.2 * unit : 0.0);
    const qreal top = landscape ? 222 : 310;
    // Rounds outwards to whole pixels, so ink on a pixel that the room covers only in part still
    // counts as inside.
    return QRectF(left, top, unit - 24, UIReportBaseObject::contentTop(QSizeF(sheet)) - top).toAlignedRect();
}

// The pixels where two pictures of one size differ.
QRect changed(const QImage& a, const QImage& b)
{
    const QImage one = a.convertToFormat(QImage::Format_RGB32);
    const QImage other = b.convertToFormat(QImage::Format_RGB32);
    // Starts as a null rectangle and grows to enclose every differing pixel. It stays null when
    // the pictures are equal. The loops run over the first picture, so the sizes have to match.
    QRect found;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (one.pixel(x, y) != other.pixel(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

// Where the test's sheet differs from its sheet without the header's `items`.
QRect inkOf(const QImage& sheet, const StressTest& test,
            std::initializer_list<QString UIReportBaseObject::PageHeader::*> items)
{
    // Works on a copy of the header, so the test itself keeps its texts.
    UIReportBaseObject::PageHeader header = UIReportBaseObject::PageHeader::fromTest(test);
    for (QString UIReportBaseObject::PageHeader::*item : items)
        (header.*item).clear();
    // The sheet passed in has to come from the same settings and the same patient texts. Otherwise
    // the difference would hold more than the ink of the cleared items.
    const PrintPageSettings settings = PrintPageSettings::current();
    return changed(sheet, UIReportBaseObject::buildBaseImage(header, settings.title, settings.paperMm));
}

std::string rectText(const QRectF& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The page shows the sheet's header and carries its texts: the whole `items`, nothing shortened,
// no item over another.
void expectHeaderWhole(const QImage& page, const QImage& sheet, const QStringList& items, const std::string& what)
{
    const int top = int(UIReportBaseObject::contentTop(QSizeF(page.size())));
    // In a helper this ends only the helper, so the caller's loop still checks the remaining
    // pages.
    ASSERT_EQ(page.size(), sheet.size()) << what;
    // A table's frame at the content top may shade the pixel row above it.
    const int band = top - 1;
    const QRect differs = changed(page.copy(0, 0, page.width(), band), sheet.copy(0, 0, sheet.width(), band));
    EXPECT_TRUE(differs.isEmpty()) << what << ": the header is not the sheet's at " << rectText(differs);
    // Keeps the texts that start above the content, so that the words of tables and strips do not
    // take part in the checks below.
    QList<PageText::Item> header;
    for (const PageText::Item& item : PageText::of(page))
        if (item.rect.top() < top)
            header.append(item);
    QStringList texts;
    for (const PageText::Item& item : header)
        texts << item.text;
    // An item has to be there as one text. A name broken into two texts fails, even if both halves
    // are on the page.
    for (const QString& item : items)
        EXPECT_TRUE(texts.contains(item)) << what << ": \"" << item.toStdString() << "\" not in "
                                          << texts.join(u'|').toStdString();
    // U+2026 is the ellipsis character, the mark of a shortened text.
    EXPECT_TRUE(texts.filter(QChar(0x2026)).isEmpty()) << what << ": " << texts.join(u'|').toStdString();
    // Compares each pair once, as the inner loop starts after the outer one.
    for (qsizetype i = 0; i < header.size(); ++i)
        for (qsizetype j = i + 1; j < header.size(); ++j)
            EXPECT_FALSE(header[i].rect.intersects(header[j].rect))
                << what << ": \"" << header[i].text.toStdString() << "\" " << rectText(header[i].rect) << " over \""
                << header[j].text.toStdString() << "\" " << rectText(header[j].rect);
}

struct PrintedName
{
    NameCase name;
    bool landscape;
};

std::string caseName(const PrintedName& c)
{
    std::string script = c.name.script;
    // GoogleTest does not accept spaces in the names of parameterised cases, so "Latin capitals"
    // becomes "Latin_capitals_portrait".
    std::replace(script.begin(), script.end(), ' ', '_');
    return script + (c.landscape ? "_landscape" : "_portrait");
}

// GoogleTest finds this by its name and argument type and uses it to print the parameter in its
// messages.
void PrintTo(const PrintedName& c, std::ostream* os)
{
    *os << caseName(c);
}

std::vector<PrintedName> printedNames()
{
    // Five names in two orientations give ten cases.
    std::vector<PrintedName> cases;
    for (const bool landscape : {false, true})
        for (const NameCase& name : kNamesAtTheirLimit)
            cases.push_back({name, landscape});
    return cases;
}

class PagesAsReadNames : public PagesAsReadText, public ::testing::WithParamInterface<PrintedName>
{
};

// A strip goes into the chart: every printed page names the patient whole, in any script, both
// names at their limit, in either orientation.
TEST_P(PagesAsReadNames, EveryPrintedPageCarriesTheWholeName)
{
    const NameCase& c = GetParam().name;
    const bool landscape = GetParam().landscape;
    ManualEvent* mark = nullptr;
    StressTest* test = markedTestToReview(landscape, mark);
    ASSERT_NE(test, nullptr);
    Patient* patient = test->patient();
    patient->firstname = QString::fromUtf8(c.first);
    patient->lastname = QString::fromUtf8(c.last);
    // Counted in code points, because bytes in UTF-8 would give more than 20 for the accented,
    // Greek, Cyrillic and CJK names. The check keeps the examples exactly at the limit if someone
    // edits them.
    ASSERT_EQ(patient->firstname().toUcs4().size(), UIPatientInformationView::kNameLimit) << c.script;
    ASSERT_EQ(patient->lastname().toUcs4().size(), UIPatientInformationView::kNameLimit) << c.script;
    const QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(c.first), QString::fromUtf8(c.last));
    const QString nameItem = QStringLiteral("Name: ") + name;
    const std::string kind = std::string(c.script) + (landscape ? " landscape" : " portrait");

    // Drawn only after the names are set, as it is the pattern that every page's header is
    // compared with.
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*test);
    keepForLooking(sheet.copy(0, 0, sheet.width(), int(UIReportBaseObject::contentTop(QSizeF(sheet.size())))),
                   QStringLiteral("pages_as_read_header_%1").arg(QString::fromStdString(caseName(GetParam()))));
    const QRect ink = inkOf(sheet, *test, {&UIReportBaseObject::PageHeader::name});
    // QRect::contains gives false for a null rectangle, so this fails too when clearing the name
    // changes nothing on the sheet, that is when the name was not drawn.
    EXPECT_TRUE(nameRoom(sheet.size()).contains(ink))
        << kind << ": the name inks " << rectText(ink) << " beyond its room " << rectText(nameRoom(sheet.size()));

    QStringList captions;
    const QList<QImage> pages = everyPrintedPage(*test, *mark, captions);
    ASSERT_FALSE(pages.isEmpty());
    for (qsizetype k = 0; k < pages.size(); ++k)
        expectHeaderWhole(pages[k], sheet, {nameItem}, kind + ", " + captions[k].toStdString());
    const QString text = pdfText(pages, captions, landscape);
    // Counts the whole name over all pages together, so a page that lacks it or one that gives it
    // twice changes the total.
    EXPECT_EQ(text.count(nameItem), pages.size()) << kind << ": the PDF's pages name the patient whole";
}

INSTANTIATE_TEST_SUITE_P(PagesAsReadText, PagesAsReadNames, ::testing::ValuesIn(printedNames()),
                         [](const auto& info) { return caseName(info.param); });

// An identifier at the patient form's limit of 64 characters, and a department five header
// columns long.
const QString kLongIdentifier = QStringLiteral("GJPQY-2026-000042-CARDIO-REHAB-WESTFIELD-UNIVERSITY-HOSP-7731-QY");
const QString kLongDepartment =
    QStringLiteral("Department of Pulmonology and Sleep Medicine, Cardiopulmonary Exercise Laboratory, "
                   "Westfield University Hospital");

class PagesAsReadPatientTexts : public PagesAsReadText, public ::testing::WithParamInterface<bool>
{
};

// The chart and the search find the patient by the ID, the department where the page goes: every
// printed page gives both whole in its header, in either orientation, in the ID's and the
// department's own columns above the content.
TEST_P(PagesAsReadPatientTexts, EveryPrintedPageCarriesTheWholeIdAndDepartment)
{
    const bool landscape = GetParam();
    ManualEvent* mark = nullptr;
    StressTest* test = markedTestToReview(landscape, mark);
    ASSERT_NE(test, nullptr);
    Patient* patient = test->patient();
    // Keeps the example at the limit: if the limit or the text changes, the test stops here
    // instead of checking a shorter ID.
    ASSERT_EQ(kLongIdentifier.size(), Patient::kMaxNameLength);
    patient->identifier = kLongIdentifier;
    patient->department = kLongDepartment;
    const QStringList items{QStringLiteral("ID: ") + kLongIdentifier, QStringLiteral("Department: ") + kLongDepartment};
    const std::string kind = landscape ? "landscape" : "portrait";

    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*test);
    keepForLooking(sheet.copy(0, 0, sheet.width(), int(UIReportBaseObject::contentTop(QSizeF(sheet.size())))),
                   QStringLiteral("patients_whole_header_%1").arg(QString::fromStdString(kind)));
    // Both columns, a margin before the test time, down to the next header line or the content.
    const qreal unit = (sheet.width() - 48) / (landscape ? 6.0 : 3.0);
    // Two columns less the margin, from 222 down to 310. On a sheet with columns 400 wide this is
    // 776 by 88.
    const QRect room = QRectF(24, 222, 2 * unit - 24, 310 - 222).toAlignedRect();
    // Both items are cleared at once, so the rectangle encloses the ink of the two together and
    // does not tell which of them left the room.
    const QRect ink = inkOf(sheet, *test, {&UIReportBaseObject::PageHeader::identifier,
                                           &UIReportBaseObject::PageHeader::department});
    EXPECT_TRUE(room.contains(ink)) << kind << ": the ID and department ink " << rectText(ink) << " beyond their room "
                                    << rectText(room);

    QStringList captions;
    const QList<QImage> pages = everyPrintedPage(*test, *mark, captions);
    ASSERT_FALSE(pages.isEmpty());
    for (qsizetype k = 0; k < pages.size(); ++k)
        expectHeaderWhole(pages[k], sheet, items, kind + ", " + captions[k].toStdString());
    const QString text = pdfText(pages, captions, landscape);
    for (const QString& item : items)
        EXPECT_EQ(text.count(item), pages.size()) << kind << ": the PDF's pages give \"" << item.toStdString() << "\" whole";
}

INSTANTIATE_TEST_SUITE_P(PatientsWhole, PagesAsReadPatientTexts, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "landscape" : "portrait"); });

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

// Checks the choice of page as a plain function of three values, with no service or recording.
TEST_P(PrintDispatch, StateSenderAndReviewChooseThePage)
{
    const DispatchCase& c = GetParam();
    EXPECT_EQ(LivePrints::pageFor(c.state, c.fromButton, c.endReviewing), c.page);
}

using Page = LivePrints::Page;
// On the home screen nothing is printed, whoever asks. The timer prints the live page even while a
// second is reviewed. The button prints the reviewed page in the review state, even at -1, and in
// the exercise only with a second set: 5 gives the reviewed page, -1 the live one. At rest the
// button prints live although a second is set.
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
    // The same 297 mm hold 0.96 s less when the flag is set. The small tolerance allows for float
    // rounding only.
    EXPECT_NEAR(LivePrints::stripSeconds(297.0, false), 11.52f, 1e-4);
    EXPECT_NEAR(LivePrints::stripSeconds(297.0, true), 10.56f, 1e-4);
}

} // namespace
} // namespace corvana
