// The demo patient and the protocols on the launched program, with the screen's own buttons: a
// second test starts at rest like the first, and a protocol no test can run from says why.
#include "app/control/MainScreenState.h"
#include "app/control/StressTestStarter.h"
#include "app/monitor/UILeftView.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/util/EcgBatch.h"
#include "tests/app/shell/LiveAnswersFixture.h"
#include "tests/libs/stagora/StagoraTestSupport.h"
#include "tests/support/LogWatch.h"
#include "tests/support/OpenAlerts.h"

#include <QLabel>
#include <QTest>

#include <cstdlib>
#include <vector>

namespace corvana::test {

namespace {

// The first seconds of a test's exercise that are compared.
constexpr std::size_t kStartSeconds = 3;
// A first stage long and hard enough that the demo patient's rate climbs until the test ends it.
constexpr float kPeakStageSeconds = 600.0f;
constexpr float kPeakStageWatts = 400.0f;
// The first test ends once the heart rate is this far above the rate it started at.
constexpr int kRiseBpm = 16;
constexpr int kSameRateBpm = 8;
// 0.5 mm at 10 mm/mV.
constexpr int kSameSTMicrovolts = 50;

// What a test's start tells of the demo patient: the heart rate and the V5 ST level of the first
// exercise seconds, and the V5 ST level of its resting reference.
struct StartReadings
{
    std::vector<int> heartRates;
    std::vector<int> v5;
    int restingV5 = 0;
};

// A stored protocol table another program spoiled: a duration made negative. Done twice it
// is mended.
struct SpoiledTable
{
    QString name;
    int position;
};

// A start no test can come of: the tables spoiled, what the log and the user are told.
struct RefusedStart
{
    const char* what;
    std::vector<SpoiledTable> spoiled;
    QString logged;
    QString told;
};

class DemoAnswers : public LiveAnswers
{
protected:
    int shownHeartRate() { return main->live().left().heartValueLabel()->text().toInt(); }

    // Runs the prepared test and reads its first seconds.
    void runAndRead(StartReadings& out)
    {
        StressTest* test = main->currentTest();
        ASSERT_NE(test, nullptr);
        ASSERT_NE(test->staticECG()->stresult(), nullptr) << "the resting ST reference";
        out.restingV5 = test->staticECG()->stresult()->stUvs().value(kLeadV5);
        ASSERT_TRUE(driver->startExercise());
        // As the test records them, for its review and report.
        const NSStressTestDataManager& recorded = NSStressTestDataManager::shared();
        constexpr int kWorking = NSStressTestDataManager::kWorking;
        ASSERT_TRUE(waitUntil([&] { return recorded.recordedSeconds(kWorking) > float(kStartSeconds); }, kWaitMs))
            << "seconds recorded: " << recorded.recordedSeconds(kWorking);
        // Heart rate and ST count from second 0.
        for (std::size_t second = 0; second < kStartSeconds; ++second) {
            out.heartRates.push_back(recorded.loadHRFor(float(second), kWorking));
            const auto st = recorded.loadSTAt(float(second), kWorking);
            ASSERT_TRUE(st.has_value()) << "no ST recorded at second " << second;
            out.v5.push_back((*st)[kLeadV5]);
        }
    }

    void spoil(const std::vector<SpoiledTable>& tables)
    {
        RawDatabase raw(docs.filePath(ProtocolDBManager::kFileName));
        for (const SpoiledTable& table : tables)
            raw.run(QStringLiteral("UPDATE stage SET seconds = -seconds WHERE position = %1 AND protocol_id IN "
                                   "(SELECT id FROM protocol WHERE name = '%2')")
                        .arg(table.position)
                        .arg(table.name));
    }

    static QMessageBox* alertSaying(const QString& text)
    {
        for (QMessageBox* box : openAlerts()) {
            if (box->text() == text)
                return box;
        }
        return nullptr;
    }

    void goHome()
    {
        QTest::mouseClick(main->live().left().homeButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kHome; }, kWaitMs)) << "state " << state();
    }
};

} // namespace

// A test ended at the demo patient's peak leaves nothing of that peak to the next test: its
// resting reference, its first heart rates and ST levels are those of a patient at rest.
class TheDemoPatientsSecondTestStartsAtRest : public DemoAnswers
{
    void TestBody() override;
};

void TheDemoPatientsSecondTestStartsAtRest::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    StressTest* first = main->currentTest();
    StressTestLevel* peakStage = first->myLevels().first();
    peakStage->duration = kPeakStageSeconds;
    peakStage->targetPower = kPeakStageWatts;
    StartReadings atRest;
    ASSERT_NO_FATAL_FAILURE(runAndRead(atRest));

    const int peak = atRest.heartRates.front() + kRiseBpm;
    ASSERT_TRUE(waitUntil([&] { return shownHeartRate() >= peak; }, kLongWaitMs))
        << "the demo patient's rate stays at " << shownHeartRate() << " under " << kPeakStageWatts << " W";
    ASSERT_TRUE(driver->endTest(kWaitMs));
    ASSERT_NO_FATAL_FAILURE(goHome());

    ASSERT_NO_FATAL_FAILURE(readyToRunFor(first->patient()));
    ASSERT_NE(main->currentTest(), first);
    // Its first seconds are read from the working files, which the short protocol's end would close.
    main->currentTest()->myLevels().first()->duration = float(kOpenStageSeconds);
    StartReadings second;
    ASSERT_NO_FATAL_FAILURE(runAndRead(second));

    EXPECT_LE(std::abs(second.restingV5 - atRest.restingV5), kSameSTMicrovolts)
        << "resting V5 ST " << second.restingV5 << " µV, first test " << atRest.restingV5 << " µV";
    for (std::size_t i = 0; i < kStartSeconds; ++i) {
        EXPECT_LE(std::abs(second.heartRates[i] - atRest.heartRates[i]), kSameRateBpm)
            << "second " << i << ": " << second.heartRates[i] << " bpm, first test " << atRest.heartRates[i]
            << " bpm (peak " << peak << ")";
        EXPECT_LE(std::abs(second.v5[i] - atRest.v5[i]), kSameSTMicrovolts)
            << "second " << i << ": V5 ST " << second.v5[i] << " µV, first test " << atRest.v5[i] << " µV";
    }
}

// Spoiled pre-test phases or a spoiled default recovery (with the named recovery spoiled too)
// leave no test to run: Start says why, as for a spoiled stress protocol, and the log says what
// happened, never that a default recovery is used that is not.
class AStartFromProtocolsThatCannotRunSaysWhy : public DemoAnswers
{
    void TestBody() override;
};

void AStartFromProtocolsThatCannotRunSaysWhy::TestBody()
{
    const RefusedStart cases[] = {
        {"pretest", {{QStringLiteral("Pretest"), 1}},
         QStringLiteral("the pretest table gives no phases; no test made"),
         StressTestStarter::damagedProtocolText(QStringLiteral("bad duration in stage 2 of Pretest"))},
        {"recovery", {{kShortRecovery, 0}, {QStringLiteral("Default"), 0}},
         QStringLiteral("no recovery stages, the default recovery included; no test made"),
         StressTestStarter::damagedProtocolText(QStringLiteral("bad duration in stage 1 of Default"))},
    };
    ASSERT_NO_FATAL_FAILURE(startDemoAtHome());
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    for (const RefusedStart& c : cases) {
        SCOPED_TRACE(c.what);
        spoil(c.spoiled);
        {
            LogWatch untrue(QStringLiteral("the default recovery is used"));
            ASSERT_TRUE(driver->pickProtocol(kShort));
            EXPECT_FALSE(untrue.seen());
        }
        LogWatch logged(c.logged);
        EXPECT_FALSE(driver->startResting());
        QMessageBox* told = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (told = alertSaying(c.told)) != nullptr; }, kWaitMs))
            << openAlertTexts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(told ? told->windowTitle().toStdString() : "", StressTestStarter::kUnusableProtocolTitle.toStdString());
        EXPECT_TRUE(logged.seen()) << c.logged.toStdString();
        EXPECT_EQ(main->currentTest(), nullptr);
        EXPECT_EQ(state(), MainScreenState::kPrepared);
        EXPECT_TRUE(patient->myStressTests().isEmpty());
        if (told)
            saveScreenshot(told, QStringLiteral("refused_start_%1").arg(QLatin1String(c.what)));
        closeAlerts();
        spoil(c.spoiled);
    }
}

const bool kSecondTest =
    onTheScreen<TheDemoPatientsSecondTestStartsAtRest>("TheDemoPatientsSecondTestStartsAtRest", __FILE__, __LINE__);
const bool kRefusedStarts =
    onTheScreen<AStartFromProtocolsThatCannotRunSaysWhy>("AStartFromProtocolsThatCannotRunSaysWhy", __FILE__, __LINE__);

} // namespace corvana::test
