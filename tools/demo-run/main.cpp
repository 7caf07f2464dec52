// demo-run: one whole test through the real program, offscreen, on the demo ECG at its real-time
// pace: a patient, the resting ECG and its confirmation, a warm-up when asked, a protocol picked
// by name, its stages, recovery, the review and the full report as PDF. With --end-after N the
// End button ends the exercise after N recorded seconds, so the test has no recovery, as when a
// clinician stops it on the screen. With --start-only it only starts the program on the
// Documents folder (which completes the tests left uncompleted there). Each alert the run meets
// (the start's, where a blood pressure went) is printed as "demo-run: alert TITLE: TEXT" as it
// is closed, the lines of TEXT joined by " | ". With --bp-while-saving S/D the blood pressure S/D is typed into the left column as
// each saving begins (at the warm-up's end, at the completion), as a user who took it then:
//   demo-run: blood pressure S/D typed while saving
// With --end-twice-ms N (and --end-after) End is pressed again N ms after the first press, by a
// mouse press at the spot where End stood, and not before the first press has ended the test;
// both presses go through the window system stamped with the moment the hand made them. A line
// tells what the second met there, in which state, and whether the report window opened (which
// the run closes before going on to its PDF), and what the screen said of the press if anything:
//   demo-run: second End press after N ms in STATE of M ms met CONTROL: nothing opened
//   demo-run: second End press after N ms in STATE of M ms met CONTROL: nothing opened; the screen said: TEXT
//   demo-run: second End press after N ms in STATE of M ms met CONTROL: nothing opened; an alert stood over the screen
//   demo-run: second End press after N ms in STATE of M ms met CONTROL: the report window opened
// N is when the hand made the press after the first, STATE is review, or home when the test could
// not be kept, and M how long the screen had been in it as the hand pressed; CONTROL is
// end-button, report-button, nothing or a class name. The line before the last
// tells the course as the report reads it (times are minutes:seconds of the exercise time line,
// ST in mV):
//   demo-run course max-hr N at M:SS STAGE max-hr-event N at M:SS deepest-st X LEAD at M:SS
//     bp-rest S/D bp-max S/D
// With --watch-waits a line before those tells how long the main thread's event loop waited at
// most while the warm-up ended and while the test was completed, and when the review opened (ms on
// the steady clock):
//   demo-run waits phase-end-ms N completion-ms N review-at-ms N
// and the last line sums the run up:
//   demo-run seconds N beats N hr-mean N hr-peak N events N pages N report-s X peak-mb N
#include "app/control/LiveTestController.h"
#include "app/control/MainScreenState.h"
#include "app/monitor/UIBPTextField.h"
#include "app/records/BPResult.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/RecordStore.h"
#include "app/records/STStressResult.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/UIReportViewController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/ViewController.h"
#include "ecgtools/util/Tolvane.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/support/QtApp.h"
#include "tools/demo-run/DemoDriver.h"
#include "tools/demo-run/DemoReportPdf.h"
#include "tools/demo-run/EventLoopWaits.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <optional>

namespace corvana {
namespace {

constexpr int kScreenWidth = 1920;
constexpr int kWaitMs = 30000;
// The resting ECG needs the pre-test's minimum at the demo's real-time pace.
constexpr int kRestingWaitMs = 180000;

// Why a run stops when its recording stalled: figures of a shorter test would pass for the asked one.
QString shortRecording(const char* phase, std::size_t recorded, int asked)
{
    return QStringLiteral("the %1 recorded only %2 of %3 s; the recording stalled")
        .arg(QLatin1String(phase))
        .arg(recorded)
        .arg(asked);
}

// Recorded seconds arrive at the demo's real-time pace; twice that and a margin means it stalled.
int pacedWaitMs(int seconds)
{
    return seconds * 2000 + kWaitMs;
}

struct Reading
{
    int systolic = 0;
    int diastolic = 0;
};

struct Options
{
    QString protocol = QStringLiteral("Bruce");
    int stressSeconds = 540;
    int recoverySeconds = 180;
    int deepBreathingSeconds = 0;
    int warmUpSeconds = 0;
    // Seconds of exercise before End is pressed; 0 for the course through recovery.
    int endAfterSeconds = 0;
    bool watchWaits = false;
    // Typed as each saving begins.
    std::optional<Reading> bpWhileSaving;
    // End pressed again this long after the first press; 0 for once.
    int endTwiceMs = 0;
    QString documents;
    QString pdf;
    bool startOnly = false;
};

struct Figures
{
    std::size_t seconds = 0;
    long beats = 0;
    int hrMean = 0;
    int hrPeak = 0;
    qsizetype events = 0;
    int pages = 0;
    double reportSeconds = 0;
};

[[noreturn]] void fail(const char* step)
{
    std::fprintf(stderr, "demo-run: %s\n", step);
    std::exit(EXIT_FAILURE);
}

// S/D as the blood-pressure fields take it; none for anything else.
std::optional<Reading> readingOf(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,3})/(\d{1,3})$)"));
    const QRegularExpressionMatch pair = form.match(text);
    if (!pair.hasMatch())
        return std::nullopt;
    const Reading reading{pair.captured(1).toInt(), pair.captured(2).toInt()};
    const auto inRange = [](int pressure) {
        return pressure >= UIBPTextField::kMinimum && pressure <= UIBPTextField::kMaximum;
    };
    if (!inRange(reading.systolic) || !inRange(reading.diastolic) || reading.systolic <= reading.diastolic)
        return std::nullopt;
    return reading;
}

Options parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs one whole demo test through the program, headless."));
    parser.addHelpOption();
    const QCommandLineOption protocol(QStringLiteral("protocol"), QStringLiteral("Protocol by name."),
                                      QStringLiteral("NAME"), QStringLiteral("Bruce"));
    const QCommandLineOption stress(QStringLiteral("stress-seconds"),
                                    QStringLiteral("Exercise seconds before moving to recovery."), QStringLiteral("N"),
                                    QStringLiteral("540"));
    const QCommandLineOption recovery(QStringLiteral("recovery-seconds"), QStringLiteral("Recovery seconds."),
                                      QStringLiteral("N"), QStringLiteral("180"));
    const QCommandLineOption deepBreathing(QStringLiteral("deep-breathing-seconds"),
                                           QStringLiteral("Deep-breathing seconds before the warm-up or the "
                                                          "exercise; none when 0."),
                                           QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption warmUp(QStringLiteral("warm-up-seconds"),
                                    QStringLiteral("Warm-up seconds before the exercise; none when 0."),
                                    QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption endAfter(QStringLiteral("end-after"),
                                      QStringLiteral("Press End after this many seconds of exercise, with no "
                                                     "recovery; 0 for the course through recovery."),
                                      QStringLiteral("SECONDS"), QStringLiteral("0"));
    const QCommandLineOption watchWaits(QStringLiteral("watch-waits"),
                                        QStringLiteral("Tell the event loop's longest waits while the warm-up ends "
                                                       "and while the test is completed."));
    const QCommandLineOption bpWhileSaving(QStringLiteral("bp-while-saving"),
                                           QStringLiteral("Type this blood pressure as each saving begins."),
                                           QStringLiteral("S/D"));
    const QCommandLineOption endTwice(QStringLiteral("end-twice-ms"),
                                      QStringLiteral("Press End again, where it stood, this long after the first "
                                                     "press; with --end-after."),
                                      QStringLiteral("MS"));
    const QCommandLineOption documents(QStringLiteral("documents"), QStringLiteral("Documents folder."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Report PDF path."), QStringLiteral("FILE"));
    const QCommandLineOption startOnly(QStringLiteral("start-only"),
                                       QStringLiteral("Start the program, print the alerts its start shows, and end."));
    parser.addOptions({protocol, stress, recovery, deepBreathing, warmUp, endAfter, watchWaits, bpWhileSaving, endTwice,
                       documents, pdf, startOnly});
    parser.process(arguments);

    Options options;
    options.protocol = parser.value(protocol);
    bool stressOk = false;
    bool recoveryOk = false;
    options.stressSeconds = parser.value(stress).toInt(&stressOk);
    options.recoverySeconds = parser.value(recovery).toInt(&recoveryOk);
    if (!stressOk || !recoveryOk || options.stressSeconds <= 0 || options.recoverySeconds <= 0)
        fail("--stress-seconds and --recovery-seconds take a positive number of seconds");
    bool deepBreathingOk = false;
    options.deepBreathingSeconds = parser.value(deepBreathing).toInt(&deepBreathingOk);
    if (!deepBreathingOk || options.deepBreathingSeconds < 0)
        fail("--deep-breathing-seconds takes a number of seconds, 0 for none");
    bool warmUpOk = false;
    options.warmUpSeconds = parser.value(warmUp).toInt(&warmUpOk);
    if (!warmUpOk || options.warmUpSeconds < 0)
        fail("--warm-up-seconds takes a number of seconds, 0 for none");
    bool endAfterOk = false;
    options.endAfterSeconds = parser.value(endAfter).toInt(&endAfterOk);
    if (!endAfterOk || options.endAfterSeconds < 0)
        fail("--end-after takes a number of seconds, 0 for none");
    options.watchWaits = parser.isSet(watchWaits);
    if (parser.isSet(bpWhileSaving)) {
        options.bpWhileSaving = readingOf(parser.value(bpWhileSaving));
        if (!options.bpWhileSaving)
            fail("--bp-while-saving takes a blood pressure as S/D in mmHg, each 10 to 300, S above D");
    }
    if (parser.isSet(endTwice)) {
        bool endTwiceOk = false;
        options.endTwiceMs = parser.value(endTwice).toInt(&endTwiceOk);
        if (!endTwiceOk || options.endTwiceMs <= 0 || options.endAfterSeconds <= 0)
            fail("--end-twice-ms takes a positive number of ms, with --end-after");
    }
    options.documents = parser.value(documents);
    options.pdf = parser.value(pdf);
    options.startOnly = parser.isSet(startOnly);
    return options;
}

// A loopback port that was free a moment ago: the run starts no print service of its own.
quint16 silentPrintPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// What the program told the user: an alert opens once the event loop runs. One line each, its
// own lines joined by " | ": the program's log already gives each of them a line of its own.
void printAlerts()
{
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            std::fprintf(stderr, "demo-run: alert %s: %s\n", qPrintable(box->windowTitle()),
                         qPrintable(box->text().split(u'\n').join(QStringLiteral(" | "))));
    }
}

// Alerts (the missing print service) would stop the buttons under them.
void closeDialogs()
{
    printAlerts();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            dialog->reject();
    }
}

Patient* demoPatient()
{
    Patient* patient = Patient::createPatient();
    patient->lastname = QStringLiteral("Demo");
    patient->firstname = QStringLiteral("Anna");
    patient->birthday = QDate(1961, 4, 12);
    patient->gender = 2;
    patient->weight = 64.5f;
    patient->height = 168.0f;
    return patient->save() ? patient : nullptr;
}

void recordingFigures(NSStressTestDataManager& files, Figures& figures)
{
    const std::vector<int16_t> rates =
        files.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning).value_or(std::vector<int16_t>{});
    figures.seconds = rates.size();
    long sum = 0;
    long counted = 0;
    for (const int16_t rate : rates) {
        if (rate <= 0)
            continue;
        sum += rate;
        ++counted;
        figures.hrPeak = std::max<int>(figures.hrPeak, rate);
    }
    // One value a second: the beats are the rates summed over minutes.
    figures.beats = std::lround(double(sum) / 60.0);
    figures.hrMean = counted ? int(std::lround(double(sum) / double(counted))) : 0;
}

// Records a pre-test phase for `seconds` (the start row ends it at its longest viewing time) and
// until Run may end it; the next phase's button or Run ends it.
void recordPhase(DemoDriver& driver, const char* phase, bool (DemoDriver::*start)(), int64_t recording, int seconds)
{
    if (!(driver.*start)())
        fail(qPrintable(QStringLiteral("the %1 did not start").arg(QLatin1String(phase))));
    const bool recorded = test::waitUntil([&] {
        return driver.state() != recording || (driver.phaseSeconds() >= std::size_t(seconds) && driver.canRun());
    }, pacedWaitMs(seconds));
    if (!recorded)
        fail(qPrintable(shortRecording(phase, driver.phaseSeconds(), seconds)));
}

// The seconds the stage clock gave the stages before this one.
int exercisedSeconds(const StressTestLevel& stage)
{
    float seconds = 0.0f;
    for (const StressTestLevel* earlier : stage.stresstest()->myLevels()) {
        if (earlier == &stage)
            break;
        seconds += std::max(0.0f, earlier->duration_real());
    }
    return int(seconds);
}

QString clock(float second)
{
    const int whole = std::max(0, int(second));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString pressure(const BPResult* result)
{
    return result ? QStringLiteral("%1/%2").arg(result->systolic()).arg(result->diastolic()) : QStringLiteral("-/-");
}

// Where the heart rate peaked, the maximum-heart-rate event, the deepest ST depression and the
// blood pressure at rest and at its highest, as the report gives them.
QString courseOf(const StressTest& test, NSStressTestDataManager& files)
{
    const std::vector<int16_t> rates =
        files.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning).value_or(std::vector<int16_t>{});
    const auto peak = std::max_element(rates.begin(), rates.end());
    const float peakSecond = peak == rates.end() ? 0.0f : float(peak - rates.begin());
    const StressTestLevel* peakStage = test.levelFor(peakSecond);
    QString line = QStringLiteral("demo-run course max-hr %1 at %2 %3")
                       .arg(peak == rates.end() ? 0 : *peak)
                       .arg(clock(peakSecond), peakStage ? QString(peakStage->name()).replace(u' ', u'-') : QStringLiteral("-"));
    const MaxHREvent* event = test.maxHREvent();
    line += QStringLiteral(" max-hr-event %1 at %2").arg(event ? event->hr() : 0.0f).arg(clock(event ? event->second() : 0));
    const STStressResult* deepest = test.stResultMaximumSTDepression();
    line += deepest ? QStringLiteral(" deepest-st %1 %2 at %3")
                          .arg(double(deepest->st()), 0, 'f', 3)
                          .arg(Tolvane::leadName(deepest->lead()), clock(deepest->second()))
                    : QStringLiteral(" deepest-st -");
    line += QStringLiteral(" bp-rest %1 bp-max %2").arg(pressure(test.printBPResult()), pressure(test.printMaxBPResult()));
    return line;
}

qsizetype eventsOf(const StressTest& test)
{
    return test.STEvents().size() + test.topEvents().size() + test.myManualevents().size() + test.myBPs().size() +
           test.mySpO2s().size() + test.myBPEvents().size();
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Exercise and recovery times count recorded seconds, so a busy machine stretches the run
// rather than shortening what is recorded.
bool exerciseFor(DemoDriver& driver, int seconds)
{
    const bool exercised = test::waitUntil([&] {
        const StressTestLevel* stage = driver.currentStage();
        return (stage && stage->isRecoveryLevel()) || driver.state() != MainScreenState::kExercise ||
               driver.recordedSeconds() >= std::size_t(seconds);
    }, pacedWaitMs(seconds));
    // The clinician answers an alert (a disk that refused the recording) before going on.
    closeDialogs();
    return exercised;
}

void exerciseAndRecover(DemoDriver& driver, const Options& options)
{
    if (!exerciseFor(driver, options.stressSeconds))
        fail(qPrintable(shortRecording("exercise", driver.recordedSeconds(), options.stressSeconds)));
    const StressTestLevel* stage = driver.currentStage();
    if (!(stage && stage->isRecoveryLevel()) && driver.state() == MainScreenState::kExercise) {
        if (driver.jumpToRecovery())
            std::fprintf(stderr, "demo-run: recovery from %d s of exercise\n", exercisedSeconds(*driver.currentStage()));
        else
            std::fprintf(stderr, "demo-run: no recovery stage to move to; the test ends here\n");
    }
    const std::size_t atRecovery = driver.recordedSeconds();
    const bool recovered = test::waitUntil([&] {
        return driver.state() == MainScreenState::kReview ||
               driver.recordedSeconds() >= atRecovery + std::size_t(options.recoverySeconds);
    }, pacedWaitMs(options.recoverySeconds));
    if (!recovered)
        fail(qPrintable(shortRecording("recovery", driver.recordedSeconds() - atRecovery, options.recoverySeconds)));
}

// The reading typed as each saving begins, as by a user who took it meanwhile.
QMetaObject::Connection typeOnEachSaving(ViewController& main, DemoDriver& driver, const Reading& reading)
{
    return QObject::connect(&main.state(), &MainScreenState::stateChanged, &main, [&driver, reading](qint64 entered) {
        if (entered != MainScreenState::kSaving)
            return;
        driver.typeReading(reading.systolic, reading.diastolic);
        std::fprintf(stderr, "demo-run: blood pressure %d/%d typed while saving\n", reading.systolic, reading.diastolic);
    });
}

QString stateName(int64_t state)
{
    switch (state) {
    case MainScreenState::kReview:
        return QStringLiteral("review");
    case MainScreenState::kHome:
        return QStringLiteral("home");
    default:
        return QString::number(state);
    }
}

UIReportViewController* openReportWindow()
{
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* report = qobject_cast<UIReportViewController*>(w); report && report->isVisible())
            return report;
    }
    return nullptr;
}

// End pressed twice, as by a hand across the review's appearance: what the second press met is
// told, and a report window it opened is closed so that the run goes on to its own.
void endTwice(DemoDriver& driver, int apartMs)
{
    DemoDriver::SecondPress second;
    const bool reviewed = driver.endTestTwice(apartMs, kWaitMs, second);
    UIReportViewController* opened = openReportWindow();
    const QString outcome = opened                ? QStringLiteral("the report window opened")
                            : second.underAlert   ? QStringLiteral("nothing opened; an alert stood over the screen")
                            : second.told.isEmpty() ? QStringLiteral("nothing opened")
                                                  : QStringLiteral("nothing opened; the screen said: ") + second.told;
    std::fprintf(stderr, "demo-run: second End press after %lld ms in %s of %lld ms met %s: %s\n",
                 (long long)second.afterMs, qPrintable(stateName(second.state)), (long long)second.inStateMs,
                 qPrintable(second.met), qPrintable(outcome));
    if (opened)
        opened->cancelButtonAction();
    if (!reviewed)
        fail("the test did not end in its review");
}

// End pressed during the exercise: the test is completed there, with no recovery.
void exerciseUntilEnd(DemoDriver& driver, int seconds)
{
    if (!exerciseFor(driver, seconds))
        fail(qPrintable(shortRecording("exercise", driver.recordedSeconds(), seconds)));
    std::fprintf(stderr, "demo-run: End after %zu s of exercise\n", driver.recordedSeconds());
}

void run(const Options& options)
{
    using test::waitUntil;
    QTemporaryDir noPrograms;
    AppDelegate program;
    if (!program.launch(noPrograms.path(), kScreenWidth, nullptr, silentPrintPort()))
        fail(qPrintable(program.launchProblem()));
    if (options.startOnly) {
        closeDialogs();
        return;
    }
    ViewController* main = program.viewController();
    std::atomic<int> batches{0};
    program.setECGSink([main, &batches](const EcgBatch& batch, int rate, bool fake) {
        main->controller().intake().appendECG(batch, rate, fake);
        ++batches;
    });
    program.window()->show();
    if (!program.startDemo())
        fail("the demo ECG did not start");
    if (!waitUntil([&] { return batches.load() > 0; }, kWaitMs))
        fail("no demo ECG reached the screen");
    closeDialogs();

    DemoDriver driver(program);
    const QMetaObject::Connection typing = options.bpWhileSaving
                                               ? typeOnEachSaving(*main, driver, *options.bpWhileSaving)
                                               : QMetaObject::Connection();
    const std::unique_ptr<EventLoopWaits> waits =
        options.watchWaits ? std::make_unique<EventLoopWaits>(main->state()) : nullptr;
    Patient* patient = demoPatient();
    if (!patient)
        fail("the patient could not be saved");
    if (!driver.prepareTestFor(patient, kWaitMs))
        fail("no test was prepared for the patient");
    if (!driver.pickProtocol(options.protocol))
        fail("the protocol is not in the protocol list");
    if (!driver.startResting())
        fail("the resting ECG did not start");
    StaticECGConfirmViewController* confirm = driver.finishResting(kRestingWaitMs, kWaitMs);
    if (!confirm || !driver.confirmResting(confirm, kWaitMs))
        fail("the resting ECG was not confirmed");
    if (options.deepBreathingSeconds > 0)
        recordPhase(driver, "deep breathing", &DemoDriver::startDeepBreathing, MainScreenState::kDeepBreathing,
                    options.deepBreathingSeconds);
    if (options.warmUpSeconds > 0)
        recordPhase(driver, "warm-up", &DemoDriver::startWarmUp, MainScreenState::kWarmUp, options.warmUpSeconds);
    // A warm-up at its longest viewing time has started the exercise by itself.
    if (driver.state() != MainScreenState::kExercise && !driver.startExercise())
        fail("the exercise did not start");

    if (options.endAfterSeconds > 0)
        exerciseUntilEnd(driver, options.endAfterSeconds);
    else
        exerciseAndRecover(driver, options);
    closeDialogs();
    if (options.endTwiceMs > 0)
        endTwice(driver, options.endTwiceMs);
    else if (driver.state() != MainScreenState::kReview && !driver.endTest(kWaitMs))
        fail("the test did not end in its review");
    // What the completion told the user, before its report.
    closeDialogs();

    StressTest* test = main->currentTest();
    if (!test)
        fail("no test after the review opened");
    NSStressTestDataManager& files = NSStressTestDataManager::shared();
    Figures figures;
    recordingFigures(files, figures);
    figures.events = eventsOf(*test);
    const QString folder = QFileInfo(files.targetFileForType(NSStressTestDataManager::kWorking, QStringLiteral("x")))
                               .absolutePath();
    const QString pdf = options.pdf.isEmpty() ? QDir(folder).filePath(test->exportPDFSuggestFileName()) : options.pdf;
    QElapsedTimer report;
    report.start();
    figures.pages = DemoReportPdf::write(*test, main, pdf);
    figures.reportSeconds = double(report.elapsed()) / 1000.0;
    if (figures.pages <= 0)
        fail("the report PDF could not be written");
    std::fprintf(stderr, "demo-run: report %s\n", qPrintable(pdf));

    QObject::disconnect(typing);
    program.stopDemo();
    if (waits)
        std::printf("demo-run waits phase-end-ms %lld completion-ms %lld review-at-ms %lld\n",
                    (long long)waits->phaseEndMs(), (long long)waits->completionMs(), (long long)waits->reviewAtMs());
    std::printf("%s\n", qPrintable(courseOf(*test, files)));
    std::printf("demo-run seconds %zu beats %ld hr-mean %d hr-peak %d events %lld pages %d report-s %.2f peak-mb %ld\n",
                figures.seconds, figures.beats, figures.hrMean, figures.hrPeak, (long long)figures.events,
                figures.pages, figures.reportSeconds, peakMegabytes());
    std::fflush(stdout);
}

} // namespace
} // namespace corvana

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    corvana::keepNewFilesPrivate();
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvana"));
    QApplication::setApplicationName(QStringLiteral("demo-run"));
    const corvana::Options options = corvana::parse(QApplication::arguments());
    // Before the program's first look at its Documents folder, which makes it when missing.
    if (!options.documents.isEmpty())
        qputenv("CORVANA_DOCUMENTS", QFileInfo(options.documents).absoluteFilePath().toUtf8());
    // The run leaves the clinician's own user defaults as they are.
    QTemporaryDir defaults;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, defaults.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, defaults.path());
    corvana::run(options);
    corvana::RecordStore::close();
    return EXIT_SUCCESS;
}
