// A finished test opened for review from the patient's history on the launched program while the
// demo ECG keeps coming in. Where its recording cannot be read (its folder moved away, another
// account's folder or that account's link at its name), the review shows nothing live under the
// test's name: no sweep, no heart rate, reserve or SpO2, and its panels say that the recording is
// not shown. A readable test's review shows its own recording; a new test shows the live ECG again.
#include "app/control/TestCompletion.h"
#include "app/monitor/ProgressReviewWindow.h"
#include "app/monitor/UIBottomRightView.h"
#include "app/monitor/UIBottomView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/patients/PatientCell.h"
#include "app/patients/UIPatientDetailView.h"
#include "app/patients/UIPatientDetailViewController.h"
#include "app/patients/UIPatientHistoryTableViewCell.h"
#include "app/patients/UIPatientHistoryView.h"
#include "app/records/StaticLevel.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "ecgtools/realtime/UIECGRecordingView.h"
#include "ecgtools/review/UIECGReView.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/records/RecordingFilesTestSupport.h"
#include "tests/app/records/TakenTestFolder.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/UserInput.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

#include <optional>
#include <tuple>

namespace corvana::test {
namespace {

constexpr int kWaitMs = 60000;
constexpr int kRecordedSeconds = 20;
// Long enough for the demo to beat a few times as well as send its samples.
constexpr qint64 kLiveSeconds = 4;

struct Recording
{
    const char* name;
    std::optional<TakenTestFolder::By> takenBy; // none: the folder is this user's own
    bool afterAReview = false;                  // opened while another patient's test is reviewed
};

void PrintTo(const Recording& c, std::ostream* os)
{
    *os << c.name;
}

using Case = std::tuple<Recording, int>;

// How the review's alert begins, and each panel's word that the recording is not shown.
QString notShownStart()
{
    return TestCompletion::kNotReadText.section(u':', 0, 0);
}

class UnreadReview : public LaunchedProgram, public ::testing::WithParamInterface<Case>
{
protected:
    UnreadReview()
    {
        screenWidth = std::get<1>(GetParam());
    }

    const Recording& recording() const { return std::get<0>(GetParam()); }

    // A test of one closed stage whose exercise was recorded, its files kept as a completion
    // keeps them; its rate from its resting ECG, as a review reads it.
    void finishTestOf(const QString& lastname, StressTest*& test)
    {
        Patient* patient = readyPatient(lastname);
        ASSERT_TRUE(patient->save());
        test = newTest(patient);
        StaticLevel* resting = Patient::createStaticLevel();
        resting->rate = float(RecordingFiles::kRate);
        test->staticECG = resting;
        StressTestLevel* running = stage(test, 10.0f, QStringLiteral("Stress 1"), 60.0f);
        running->duration_real = float(kRecordedSeconds);
        running->setState(StressTestLevel::kClosed);
        ASSERT_TRUE(test->save());
        NSStressTestDataManager files;
        files.setRate(RecordingFiles::kRate);
        files.setCurrentStressTest(test);
        for (int s = 0; s < kRecordedSeconds; ++s)
            RecordingFiles::recordSecond(files, s);
        ASSERT_TRUE(files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning).isEmpty());
        files.setCurrentStressTest(nullptr);
    }

    // The program on the demo ECG, each sample counted on its way into the intake.
    void launchOnDemo()
    {
        launch();
        delegate.setECGSink([this](const EcgBatch& batch, int rate, bool fake) {
            main->controller().intake().appendECG(batch, rate, fake);
            samples += qint64(batch[0].size());
        });
        ASSERT_TRUE(delegate.startDemo());
        ASSERT_TRUE(waitUntil([&] { return sweep().realTimeController().last_add_ecg_index() > 0; }, kWaitMs))
            << "the live ECG sweeps at home";
        // What the launch said (no print service here) is answered.
        closeTopLevels();
    }

    // As a user does: the patient list, the patient's history, the test's row.
    void openFromHistory(StressTest* test)
    {
        delegate.action(AppDelegate::Command::Patients)->trigger();
        PatientCell* cell = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (cell = DemoDriver::patientCell(test->patient())) != nullptr; }, kWaitMs))
            << "the patient's tile";
        click(cell->historyButton());
        UIPatientDetailViewController* detail = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            detail = visible<UIPatientDetailViewController>();
            return detail && detail->detailView()->isShowingHistory()
                && !detail->detailView()->historyView()->cells().isEmpty();
        }, kWaitMs)) << "the patient's history";
        UIPatientHistoryTableViewCell* row = detail->detailView()->historyView()->cells().first();
        ASSERT_EQ(row->stressTest(), test);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->datetimeLabel()->geometry().center());
        ASSERT_TRUE(waitUntil([&] { return driver->state() == MainScreenState::kReview && main->currentTest() == test; },
                              kWaitMs))
            << "the stored test opens";
    }

    // The alert of the review answered with a click on its OK.
    void answerNotReadAlert()
    {
        QMessageBox* alert = nullptr;
        const QString told = notShownStart();
        ASSERT_TRUE(waitUntil([&] {
            for (QMessageBox* box : openAlerts()) {
                if (box->text().startsWith(told))
                    alert = box;
            }
            return alert != nullptr;
        }, kWaitMs)) << "the review tells that the recording is not shown; shown: "
                     << openAlertTexts().join(u'|').toStdString();
        notShownWhy = alert->text().section(u'\n', 0, 0);
        const QPointer<QMessageBox> answered = alert;
        click(alert->button(QMessageBox::Ok));
        ASSERT_TRUE(waitUntil([&] { return !answered || !answered->isVisible(); }, kWaitMs)) << "the alert closes";
    }

    // Returns once the intake has taken a few more seconds of live ECG and the screen has run
    // what they sent it.
    void letLiveECGCome()
    {
        const qint64 from = samples.load();
        const qint64 more = kLiveSeconds * zkECGDemo::defaultECG().rate();
        ASSERT_TRUE(waitUntil([&] { return samples.load() >= from + more; }, kWaitMs)) << "the demo ECG comes in";
        QCoreApplication::processEvents();
    }

    UIECGRecordingView& sweep() const { return *main->live().bottom().recordingECGView(); }
    // The shown texts of the panels that begin as the review's alert does, by panel.
    QList<std::pair<QString, QLabel*>> notShownNotes() const
    {
        const std::pair<const char*, QWidget*> panels[] = {
            {"ECG", &main->live().bottom()}, {"ST", &main->live().right()}, {"trends", &main->live().top()}};
        QList<std::pair<QString, QLabel*>> notes;
        for (const auto& [name, panel] : panels) {
            for (QLabel* label : panel->findChildren<QLabel*>()) {
                if (label->isVisibleTo(main) && label->text().startsWith(notShownStart()))
                    notes.append({QLatin1String(name), label});
            }
        }
        return notes;
    }
    // "panel: text" of each.
    QStringList panelsSayingNotShown() const
    {
        QStringList said;
        for (const auto& [panel, label] : notShownNotes())
            said << panel + QStringLiteral(": ") + label->text();
        return said;
    }
    UILeftView& left() const { return main->live().left(); }

    void lookAt(const QString& what)
    {
        saveScreenshot(main, QStringLiteral("unread_review_%1_%2_%3").arg(QLatin1String(recording().name), what)
                                 .arg(screenWidth));
        // Each note whole in its panel, its wrapped lines in its room, over none of the screen's texts.
        const QList<ShownText> texts = shownTexts(main);
        for (const auto& [panel, note] : notShownNotes()) {
            const int m = note->margin();
            const QRect room = note->contentsRect().marginsRemoved(QMargins(m, m, m, m));
            const QRect lines =
                note->fontMetrics().boundingRect(room, int(note->alignment()) | Qt::TextWordWrap, note->text());
            EXPECT_TRUE(room.contains(lines)) << panel.toStdString() << ": the text needs " << lines.width() << "x"
                                              << lines.height() << ", its room is " << room.width() << "x" << room.height();
            EXPECT_TRUE(note->parentWidget()->rect().contains(note->geometry())) << panel.toStdString() << " cuts its note";
            const QRect card(note->mapTo(main, QPoint(0, 0)), note->size());
            for (const ShownText& other : texts) {
                if (other.widget != note && card.intersects(other.ink))
                    ADD_FAILURE() << panel.toStdString() << "'s note lies over " << describe(other).toStdString();
            }
        }
    }

    StressTest* test = nullptr;
    QString notShownWhy;
    std::atomic<qint64> samples{0};
};

TEST_P(UnreadReview, ShowsNoLiveValueUnderTheTestsName)
{
    if (recording().takenBy && *recording().takenBy != TakenTestFolder::By::Nothing && ::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another account takes root";
    ASSERT_NO_FATAL_FAILURE(launchOnDemo());
    UIBottomView& bottom = main->live().bottom();
    StressTest* reviewed = nullptr;
    if (recording().afterAReview) {
        ASSERT_NO_FATAL_FAILURE(finishTestOf(QStringLiteral("Brandt"), reviewed));
    }
    ASSERT_NO_FATAL_FAILURE(finishTestOf(QStringLiteral("Keller"), test));
    std::optional<TakenTestFolder> taken;
    if (recording().takenBy) {
        taken.emplace(documentsPath(test->folder()), *recording().takenBy);
        ASSERT_TRUE(taken->taken());
    }
    if (reviewed) {
        ASSERT_NE(reviewed->folder(), test->folder());
        ASSERT_NO_FATAL_FAILURE(openFromHistory(reviewed));
        ASSERT_TRUE(waitUntil([&] { return bottom.endReviewingSeconds() > 0.0f; }, kWaitMs)) << "the review shows its ECG";
    }
    ASSERT_NO_FATAL_FAILURE(openFromHistory(test));

    if (!taken) {
        // The review shows the recording at the bar's cursor, not the live ECG and heart rate.
        ASSERT_TRUE(waitUntil([&] { return bottom.endReviewingSeconds() > 0.0f; }, kWaitMs)) << "the review shows its ECG";
        EXPECT_TRUE(openAlertTexts().filter(notShownStart()).isEmpty()) << openAlertTexts().join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(letLiveECGCome());
        EXPECT_EQ(sweep().realTimeController().last_add_ecg_index(), 0u) << "the live ECG sweeps under the strip";
        const float second = bottom.endReviewingSeconds();
        ASSERT_TRUE(bottom.ecgReView()->ecgsArray().has_value());
        EXPECT_FALSE((*bottom.ecgReView()->ecgsArray())[0].empty());
        EXPECT_EQ(left().heartValueLabel()->text(),
                  QString::number(NSStressTestDataManager::shared().loadHRFor(second, NSStressTestDataManager::kRunning)));
        EXPECT_TRUE(panelsSayingNotShown().isEmpty()) << panelsSayingNotShown().join(u'|').toStdString();
        lookAt(QStringLiteral("review"));
        return;
    }

    ASSERT_NO_FATAL_FAILURE(answerNotReadAlert());
    ASSERT_NO_FATAL_FAILURE(letLiveECGCome());
    EXPECT_EQ(sweep().realTimeController().last_add_ecg_index(), 0u) << "the live ECG sweeps under the test's name";
    EXPECT_LT(bottom.endReviewingSeconds(), 0.0f) << "a review strip shows";
    for (QLabel* value : {left().heartValueLabel(), left().hrrValueLabel(), left().spO2ValueLabel()})
        EXPECT_EQ(value->text(), QStringLiteral("--")) << "a live value under the test's name";
    EXPECT_FALSE(main->live().bar().reviewWindow()->isReviewing()) << "a cursor gives a second of the recording";
    const UIStandardArrowLabel* load = main->live().bar().metArrowLabel();
    EXPECT_TRUE(!load || load->isHidden()) << "the cursor's load: " << load->textLabel()->text().toStdString();
    const QStringList notes = panelsSayingNotShown();
    const std::string said = notes.join(u'|').toStdString();
    for (const char* panel : {"ECG", "ST", "trends"})
        EXPECT_EQ(notes.filter(QRegularExpression(u'^' + QLatin1String(panel) + u':')).size(), 1)
            << panel << " does not say so: " << said;
    EXPECT_TRUE(notes.contains(QStringLiteral("ECG: ") + notShownWhy)) << said;
    lookAt(QStringLiteral("review"));

    // The next test of the patient shows the amplifier's ECG again.
    ASSERT_TRUE(driver->prepareTestFor(test->patient(), kWaitMs));
    ASSERT_TRUE(waitUntil([&] { return sweep().realTimeController().last_add_ecg_index() > 0; }, kWaitMs))
        << "the new test shows no live ECG";
    ASSERT_TRUE(waitUntil([&] { return left().heartValueLabel()->text() != QStringLiteral("--"); }, kWaitMs))
        << "the new test shows no heart rate";
    EXPECT_TRUE(panelsSayingNotShown().isEmpty()) << panelsSayingNotShown().join(u'|').toStdString();
    lookAt(QStringLiteral("next_test"));
}

const Recording kRecordings[] = {
    {"Readable", std::nullopt},
    {"FolderMovedAway", TakenTestFolder::By::Nothing},
    {"OtherAccountsFolder", TakenTestFolder::By::OtherAccountsFolder},
    {"OtherAccountsLink", TakenTestFolder::By::OtherAccountsLink},
    {"OtherAccountsLinkAfterAReview", TakenTestFolder::By::OtherAccountsLink, true},
};

INSTANTIATE_TEST_SUITE_P(UnreadTests, UnreadReview,
                         ::testing::Combine(::testing::ValuesIn(kRecordings), ::testing::Values(1366, 1920, 2560)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace corvana::test
