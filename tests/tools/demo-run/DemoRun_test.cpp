// The demo-run tool end to end: a short protocol made for it in a fresh Documents folder, the
// whole test through the real program at the demo's pace, then the PDF and the last line.
#include "app/records/RecordStore.h"
#include "app/shell/HeldPressNote.h"
#include "app/shell/SwapPressGuard.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/report/DisclosureTraces.h"
#include "tests/app/report/PageImages.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/QtApp.h"
#include "tests/support/StoredReadings.h"
#include "tests/support/TempDocuments.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <link.h>

namespace corvana {
namespace test {

namespace {

const QString kProtocol = QStringLiteral("Demo short");
// Each second of a run is a second of real time after the resting ECG's 30: the stages are as
// short as what the tests check in them allows.
constexpr int kStageSeconds = 20;
// Into recovery by the stage jump, halfway through the second stage.
constexpr int kStressSeconds = 30;
constexpr int kRecoverySeconds = 10;
constexpr int kRunTimeoutMs = 8 * 60 * 1000;

std::shared_ptr<ZKStressProtocolElement> treadmillStage(int number, float kmh, float grade)
{
    auto row = std::make_shared<ZKStressProtocolElement>();
    row->stage = number;
    row->saving = 0;
    row->second = kStageSeconds;
    row->kmh_or_w = kmh;
    row->grade = grade;
    row->deviceType = DeviceType::Treadmill;
    return row;
}

struct ToolRun
{
    int exitCode = -1;
    QString output;
    QString courseLine;  // the line before the last
    QString lastLine;
    QString errors;
};

class DemoRun : public ::testing::Test
{
protected:
    DemoRun()
    {
        qtApp();
        ProtocolDBManager& protocols = ProtocolDBManager::share();
        protocols.initDataBase();
        protocols.setCurrentDeviceType(DeviceType::Treadmill);
        EXPECT_EQ(protocols.saveProtocol(kProtocol, {treadmillStage(1, 2.7f, 10), treadmillStage(2, 4.0f, 12)},
                                         ProtocolKind::Stress),
                  ProtocolDBResult::Success);
    }

    ToolRun run(const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        corvana::test::diesWithThisProcess(process);
        process.start(QString::fromUtf8(corvana::test::demoRunProgram()),
                      arguments + QStringList{QStringLiteral("--documents"), docs.path()});
        ToolRun result;
        const bool finished = process.waitForFinished(kRunTimeoutMs);
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = QString::fromUtf8(process.readAllStandardOutput());
        const QStringList lines = result.output.split(u'\n', Qt::SkipEmptyParts);
        result.lastLine = lines.isEmpty() ? QString() : lines.last();
        result.courseLine = lines.size() < 2 ? QString() : lines[lines.size() - 2];
        result.errors = QString::fromUtf8(process.readAllStandardError()).right(2000);
        if (!finished)
            result.errors += QStringLiteral("\n(demo-run did not finish within %1 min and was killed)")
                                 .arg(kRunTimeoutMs / 60000);
        return result;
    }

    TempDocuments docs;
};

} // namespace

TEST_F(DemoRun, AShortTestEndsInItsReportAndFigures)
{
    const QString pdf = docs.filePath(QStringLiteral("report.pdf"));
    const ToolRun result = run({QStringLiteral("--protocol"), kProtocol, QStringLiteral("--stress-seconds"),
                            QString::number(kStressSeconds), QStringLiteral("--recovery-seconds"),
                            QString::number(kRecoverySeconds), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();

    const QRegularExpression format(QStringLiteral(
        R"(^demo-run seconds (\d+) beats (\d+) hr-mean (\d+) hr-peak (\d+) events (\d+) pages (\d+) )"
        R"(report-s (\d+\.\d+) peak-mb (\d+)$)"));
    const QRegularExpressionMatch figures = format.match(result.lastLine);
    ASSERT_TRUE(figures.hasMatch()) << result.lastLine.toStdString();
    const auto figure = [&](int n) { return figures.captured(n).toInt(); };
    // Exercise and recovery are recorded, give or take the second the files and the bar differ by.
    EXPECT_GE(figure(1), kStressSeconds + kRecoverySeconds - 2);
    EXPECT_LE(figure(1), kStressSeconds + kRecoverySeconds + 5);
    // The demo rests near 70 bpm and climbs with the exercise, never past about 170.
    EXPECT_GE(figure(3), 50);
    EXPECT_LE(figure(3), 180);
    EXPECT_GE(figure(4), figure(3));
    EXPECT_LE(figure(4), 180);
    EXPECT_NEAR(figure(2), figure(1) * figure(3) / 60, figure(1) * 180 / 60 / 10 + 2);
    EXPECT_GT(figure(8), 0);

    // The course as the report reads it: the peak rate and its stage, the maximum-rate event.
    const QRegularExpression course(QStringLiteral(
        R"(^demo-run course max-hr (\d+) at (\d+):(\d\d) (Stress-\d|Recovery-\d) max-hr-event (\d+) at (\d+):(\d\d) )"
        R"(deepest-st (-|-?\d+\.\d+ \S+ at \d+:\d\d) bp-rest (\d+|-)/(\d+|-) bp-max (\d+|-)/(\d+|-)$)"));
    const QRegularExpressionMatch peak = course.match(result.courseLine);
    ASSERT_TRUE(peak.hasMatch()) << result.courseLine.toStdString();
    EXPECT_EQ(peak.captured(1).toInt(), figure(4)) << "the peak of the recorded rates";
    EXPECT_EQ(peak.captured(5).toInt(), figure(4)) << "where the maximum-rate event is";

    const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo reads the report";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(figure(6))))) << info.toStdString();
    // A4, landscape as the default paper.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+841.89 x 595.276 pts \\(A4\\)"))))
        << info.toStdString();

    const QString text = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const QString& expected : {QStringLiteral("Anna"), QStringLiteral("Demo"), kProtocol,
                                    QStringLiteral("Stress 1"), QStringLiteral("Stress 2"),
                                    QStringLiteral("Recovery")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

// End pressed 10 s into the first of two 20-s stages: the test has no recovery, and the summary's
// stress time is every second the exercise recorded, the stages never begun adding nothing.
TEST_F(DemoRun, EndDuringTheExerciseKeepsEveryRecordedSecondAsStressTime)
{
    constexpr int kEndAfter = 10;
    const QString pdf = docs.filePath(QStringLiteral("ended.pdf"));
    const ToolRun result = run({QStringLiteral("--protocol"), kProtocol, QStringLiteral("--end-after"),
                                QString::number(kEndAfter), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QRegularExpressionMatch figures =
        QRegularExpression(QStringLiteral(R"(^demo-run seconds (\d+) )")).match(result.lastLine);
    ASSERT_TRUE(figures.hasMatch()) << result.lastLine.toStdString();
    const int seconds = figures.captured(1).toInt();
    EXPECT_GE(seconds, kEndAfter);
    EXPECT_LT(seconds, kStageSeconds) << "End came before the second stage";

    const QString text = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    const QRegularExpressionMatch stress =
        QRegularExpression(QStringLiteral(R"(Total stress time:\s*(\d\d):(\d\d))")).match(text);
    ASSERT_TRUE(stress.hasMatch()) << text.left(3000).toStdString();
    EXPECT_EQ(stress.captured(1).toInt() * 60 + stress.captured(2).toInt(), seconds);
}

namespace {

// A recording file the run kept in its test folder, opened for reading; closed when there is none.
std::unique_ptr<QFile> keptFile(const QString& documents, const QString& name)
{
    auto file = std::make_unique<QFile>();
    QDirIterator files(documents, {name}, QDir::Files, QDirIterator::Subdirectories);
    if (files.hasNext()) {
        file->setFileName(files.next());
        file->open(QIODevice::ReadOnly);
    }
    return file;
}

// Record `index` of a recording file the run kept, `size` bytes a record.
QByteArray keptRecord(const QString& documents, const QString& name, int index, int size)
{
    const std::unique_ptr<QFile> file = keptFile(documents, name);
    if (!file->isOpen() || !file->seek(qint64(index) * size))
        return {};
    return file->read(size);
}

} // namespace

// Bruce for 25 s, then one second of recovery: the heart rate peaks at the end, so the maximum
// heart rate falls on recovery's first second or just before it. Its page names the stage that
// ran in that second and gives the heart rate and load that second's record step wrote.
TEST_F(DemoRun, TheMaximumHeartRatePageShowsTheRecordOfItsOwnSecond)
{
    const QString pdf = docs.filePath(QStringLiteral("peak.pdf"));
    const ToolRun result = run({QStringLiteral("--stress-seconds"), QStringLiteral("25"),
                                QStringLiteral("--recovery-seconds"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QRegularExpressionMatch jump =
        QRegularExpression(QStringLiteral(R"(recovery from (\d+) s of exercise)")).match(result.errors);
    ASSERT_TRUE(jump.hasMatch()) << result.errors.toStdString();
    const int exercise = jump.captured(1).toInt();

    const QString text = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    const QRegularExpressionMatch page = QRegularExpression(QStringLiteral(
        R"(Max HR Time: (\d\d):(\d\d) Grade: (\d+\.\d)% Speed: (\d+\.\d) km/h METs:\s*\n(\w+ \d) HR: (\d+) bpm)"))
                                                .match(text);
    ASSERT_TRUE(page.hasMatch()) << text.toStdString();
    const int second = page.captured(1).toInt() * 60 + page.captured(2).toInt();
    EXPECT_GE(second, exercise - 1) << "the peak is at the end of the run";
    EXPECT_EQ(page.captured(5).toStdString(), second < exercise ? "Stress 1" : "Recovery 1");

    const QByteArray device = keptRecord(docs.path(), QStringLiteral("running_device.dat"), second, 16);
    const QByteArray rate = keptRecord(docs.path(), QStringLiteral("running_hr.dat"), second, 2);
    ASSERT_EQ(device.size(), 16);
    ASSERT_EQ(rate.size(), 2);
    const auto recorded = [&](int offset) {
        return QString::number(double(qFromLittleEndian<float>(device.constData() + offset)), 'f', 1).toStdString();
    };
    EXPECT_EQ(page.captured(4).toStdString(), recorded(0)) << "speed";
    EXPECT_EQ(page.captured(3).toStdString(), recorded(4)) << "grade";
    EXPECT_EQ(page.captured(6).toInt(), qFromLittleEndian<int16_t>(rate.constData()));
}

namespace {

// A kept ECG record holds I, II, V1 … V6, two bytes each.
constexpr int kEcgRecordBytes = 16;
constexpr int kFieldOfI = 0;
constexpr int kFieldOfV2 = 3;
constexpr qint64 kLeadV2 = 7;

// One lead of the exercise ECG the run kept, in µV.
std::vector<int16_t> keptExerciseLead(const QString& documents, int field)
{
    const QByteArray records = keptFile(documents, QStringLiteral("running_ecg.dat"))->readAll();
    std::vector<int16_t> lead;
    for (qsizetype at = 0; at + kEcgRecordBytes <= records.size(); at += kEcgRecordBytes)
        lead.push_back(qFromLittleEndian<int16_t>(records.constData() + at + 2 * field));
    return lead;
}

class PagesAsReadDisclosure : public DemoRun
{
protected:
    // The shipped settings with the full disclosure printed in `lead`, where the run finds them.
    void printDisclosureIn(qint64 lead)
    {
        QVariantMap shipped =
            PropertyList::readFile(QString::fromUtf8(sourceDir()) + QStringLiteral("/resources/settings_default.plist"))
                .toMap();
        ASSERT_FALSE(shipped.isEmpty());
        shipped.insert(QStringLiteral("Print_PanoReport"), true);
        shipped.insert(QStringLiteral("Print_Pano_Lead"), lead);
        ASSERT_TRUE(PropertyList::writeFile(docs.filePath(QStringLiteral("zkStressTestSettings.plist")), shipped));
    }
};

} // namespace

// The print settings' lead V2 on the full-disclosure page of a run: named in its title, which
// the PDF's text holds, and drawn, its largest wave pointing down as in V2 of the demo's
// recording, where lead I's points up.
TEST_F(PagesAsReadDisclosure, DemoRunPrintsTheLeadOfThePrintSettings)
{
    ASSERT_NO_FATAL_FAILURE(printDisclosureIn(kLeadV2));
    const QString pdf = docs.filePath(QStringLiteral("disclosure.pdf"));
    // End well inside the first stage: nothing here hangs on the stage clock.
    const ToolRun result = run({QStringLiteral("--protocol"), kProtocol, QStringLiteral("--end-after"),
                                QStringLiteral("10"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    // The full disclosure is the report's last page.
    const QString last = pages.captured(1);
    const QString text = toolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-f"), last, QStringLiteral("-l"), last, pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Full Disclosure (V2)"))) << text.toStdString();

    const QString prefix = docs.filePath(QStringLiteral("disclosure"));
    toolOutput(QStringLiteral("pdfimages"),
               {QStringLiteral("-f"), last, QStringLiteral("-l"), last, QStringLiteral("-png"), pdf, prefix});
    const QImage page(prefix + QStringLiteral("-000.png"));
    ASSERT_FALSE(page.isNull()) << "the page's picture";
    const Reach v2 = reachOf(keptExerciseLead(docs.path(), kFieldOfV2));
    const Reach i = reachOf(keptExerciseLead(docs.path(), kFieldOfI));
    ASSERT_GT(v2.downwardness(), 0.5) << "V2 of the demo points down";
    ASSERT_LT(i.downwardness(), -0.5) << "lead I of the demo points up";
    // The resting lines and the exercise's 10 seconds, half a line; a label is far narrower.
    const QList<Reach> drawn = traceReaches(page, page.width() / 4);
    ASSERT_GE(drawn.size(), 2);
    for (const Reach& line : drawn)
        EXPECT_TRUE(line.nearer(v2, i)) << "a line reaching " << line.above << " px up and " << line.below
                                        << " px down";
}

namespace {

// Each sync of a recording file takes this long, as on a share or a disk slow to sync.
constexpr int kSlowSyncMs = 500;

struct DelayedSync
{
    qint64 endMs = 0;
    bool onMainThread = false;
    QString path;
};

// The syncs the preloaded library delayed, as it logged them.
QList<DelayedSync> delayedSyncs(const QString& log)
{
    QFile file(log);
    QList<DelayedSync> syncs;
    if (!file.open(QIODevice::ReadOnly))
        return syncs;
    const QRegularExpression line(QStringLiteral(R"(^(\d+) (\d+) (\d+) (\d+) (.+)$)"));
    for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            syncs.append({match.captured(2).toLongLong(), match.captured(3) == match.captured(4), match.captured(5)});
    }
    return syncs;
}

// Records of `size` bytes in a recording file the run kept; -1 when there is no such file.
qint64 keptRecords(const QString& documents, const QString& name, qint64 size)
{
    const std::unique_ptr<QFile> file = keptFile(documents, name);
    return file->isOpen() ? file->size() / size : -1;
}

// The sanitizer runtime this program loaded as a library of its own, or nothing: a child built
// alike stops at once unless that runtime comes before every other library it preloads.
QString sanitizerRuntime()
{
    QString runtime;
    dl_iterate_phdr(
        [](dl_phdr_info* library, std::size_t, void* found) {
            const QString name = QString::fromUtf8(library->dlpi_name);
            const QString file = QFileInfo(name).fileName();
            if (!file.startsWith(QStringLiteral("libasan.")) && !file.startsWith(QStringLiteral("libclang_rt.asan")))
                return 0;
            *static_cast<QString*>(found) = name;
            return 1;
        },
        &runtime);
    return runtime;
}

// The slow-sync library, after the sanitizer runtime when there is one.
QString slowSyncPreload()
{
    const QString runtime = sanitizerRuntime();
    const QString library = QString::fromUtf8(slowSyncLibrary());
    return runtime.isEmpty() ? library : runtime + u' ' + library;
}

class UnreadTests : public DemoRun
{
protected:
    // demo-run with every sync of the recording's files and folders in the Documents folder slowed.
    QProcessEnvironment slowDisk() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), slowSyncPreload());
        environment.insert(QStringLiteral("CORVANA_SLOW_SYNC_UNDER"), docs.path());
        environment.insert(QStringLiteral("CORVANA_SLOW_SYNC_MS"), QString::number(kSlowSyncMs));
        environment.insert(QStringLiteral("CORVANA_SLOW_SYNC_LOG"), syncLog());
        return environment;
    }

    QString syncLog() const { return logs.filePath(QStringLiteral("syncs.log")); }

    QTemporaryDir logs;
};

} // namespace

// On a disk slow to sync, the end of the warm-up and the completion keep the recording while the
// screen answers: the event loop never waits for a sync. The exercise is kept whole, and the
// review with its results opens only once every sync of the recording is done.
TEST_F(UnreadTests, TheScreenAnswersWhileASlowDiskKeepsTheRecording)
{
    constexpr int kEndAfter = 10;
    const ToolRun result = run({QStringLiteral("--protocol"), kProtocol, QStringLiteral("--warm-up-seconds"),
                                QStringLiteral("5"), QStringLiteral("--end-after"), QString::number(kEndAfter),
                                QStringLiteral("--watch-waits")},
                               slowDisk());
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();

    const QRegularExpressionMatch waits =
        QRegularExpression(QStringLiteral(R"(^demo-run waits phase-end-ms (\d+) completion-ms (\d+) review-at-ms (\d+)$)"),
                           QRegularExpression::MultilineOption)
            .match(result.output);
    ASSERT_TRUE(waits.hasMatch()) << result.output.toStdString();
    // The waits themselves depend on how busy the machine is; they are kept as figures, and the
    // test holds to what makes them short: no slow sync ever runs on the main thread, nor does the
    // main thread wait for one.
    RecordProperty("phase_end_longest_wait_ms", waits.captured(1).toStdString());
    RecordProperty("completion_longest_wait_ms", waits.captured(2).toStdString());

    // Both endings synced their phase's files off the main thread, and all of it was done before
    // the review opened.
    const QList<DelayedSync> syncs = delayedSyncs(syncLog());
    for (const DelayedSync& sync : syncs)
        EXPECT_FALSE(sync.onMainThread) << sync.path.toStdString() << " synced on the main thread";
    const qint64 reviewAt = waits.captured(3).toLongLong();
    const auto synced = [&](const QString& prefix) {
        return std::count_if(syncs.begin(), syncs.end(),
                             [&](const DelayedSync& sync) { return QFileInfo(sync.path).fileName().startsWith(prefix); });
    };
    EXPECT_GE(synced(QStringLiteral("warnup_")), 5) << "the warm-up's kept files";
    EXPECT_GE(synced(QStringLiteral("running_")), 6) << "the exercise's kept files";
    // A main thread that waited for the syncs, wherever they ran, would wait as long as the
    // syncs of the kept files alone: the longest wait stays far below that.
    const auto farBelowTheSyncs = [&](const QString& prefix) { return synced(prefix) * kSlowSyncMs / 3; };
    EXPECT_LT(waits.captured(1).toLongLong(), farBelowTheSyncs(QStringLiteral("warnup_"))) << "the warm-up's end";
    EXPECT_LT(waits.captured(2).toLongLong(), farBelowTheSyncs(QStringLiteral("running_"))) << "the completion";
    for (const DelayedSync& sync : syncs)
        EXPECT_LE(sync.endMs, reviewAt) << sync.path.toStdString() << " synced after the review opened";

    // The exercise is kept whole: every second in each per-second file, its ECG with it, nothing
    // left in the working files.
    const QRegularExpressionMatch figures =
        QRegularExpression(QStringLiteral(R"(^demo-run seconds (\d+) )")).match(result.lastLine);
    ASSERT_TRUE(figures.hasMatch()) << result.lastLine.toStdString();
    const qint64 seconds = figures.captured(1).toLongLong();
    EXPECT_GE(seconds, kEndAfter);
    EXPECT_EQ(keptRecords(docs.path(), QStringLiteral("running_hr.dat"), 2), seconds);
    EXPECT_EQ(keptRecords(docs.path(), QStringLiteral("running_STIndex.dat"), 8), seconds);
    EXPECT_EQ(keptRecords(docs.path(), QStringLiteral("running_device.dat"), 16), seconds);
    constexpr qint64 kDemoRate = 500;
    // The first second of each file is recorded as the phase starts, before its ECG.
    EXPECT_GE(keptRecords(docs.path(), QStringLiteral("running_ecg.dat"), 16), (seconds - 2) * kDemoRate);
    EXPECT_GT(keptRecords(docs.path(), QStringLiteral("warnup_ecg.dat"), 16), 0);
    for (const char* working : {"hr.dat", "ecg.dat", "spO2.dat", "device.dat", "STIndex.dat", "STContent.dat"})
        EXPECT_EQ(keptRecords(docs.path(), QString::fromLatin1(working), 1), -1) << working << " left behind";
}

namespace {

struct ReadingCase
{
    const char* name;
    QStringList options;
    // Where the reading is kept: in the store, and the report page whose stage line shows it.
    StoredOn storedOn;
    const char* reportStage;
    bool endTwice;
};

void PrintTo(const ReadingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadingWhileSaving : public DemoRun, public ::testing::WithParamInterface<ReadingCase>
{
};

// The blood pressure a stage's page of the report shows at the stage's end, or an empty text.
QString stageEndReading(const QString& report, const QString& stage)
{
    const QRegularExpressionMatch line =
        QRegularExpression(QRegularExpression::escape(stage) +
                           QStringLiteral(R"( Stage end: [^\n]*\n(?:[^\n]*\n)?HR: \d+ bpm BP: (\S+) mmHg)"))
            .match(report);
    return line.captured(1);
}

} // namespace

// A blood pressure typed as the warm-up's or the completion's saving begins is kept on the phase
// it came in: in the store's file and on the report, and the user is told where it went. End
// pressed a second time as a hand does, after the review has replaced it, opens nothing.
TEST_P(ReadingWhileSaving, TheReadingIsKeptOnItsPhase)
{
    const ReadingCase& c = GetParam();
    const QString pdf = docs.filePath(QStringLiteral("reading.pdf"));
    const ToolRun result = run(QStringList{QStringLiteral("--protocol"), kProtocol, QStringLiteral("--end-after"),
                                           QStringLiteral("10"), QStringLiteral("--bp-while-saving"), kReading,
                                           QStringLiteral("--pdf"), pdf} +
                               c.options);
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    ASSERT_TRUE(result.errors.contains(QStringLiteral("demo-run: blood pressure %1 typed while saving").arg(kReading)))
        << result.errors.toStdString();
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral(R"( pages (\d+) )")).match(result.lastLine);
    ASSERT_TRUE(pages.hasMatch()) << result.lastLine.toStdString();
    EXPECT_GT(pages.captured(1).toInt(), 0) << "the run went on to its report";

    EXPECT_EQ(storedReadings(docs.filePath(QString::fromLatin1(RecordStore::kFileName)), kSystolic, kDiastolic,
                             c.storedOn),
              1)
        << "the reading in the store's file";
    const QString report = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_EQ(stageEndReading(report, QString::fromLatin1(c.reportStage)).toStdString(), kReading.toStdString())
        << "on the report's " << c.reportStage << " page";

    // Every word of the reading tells where it is kept; the completion's tells it.
    const QRegularExpression told(QStringLiteral(R"(^demo-run: alert [^:]*: (.*%1 mmHg.*)$)").arg(kReading),
                                  QRegularExpression::MultilineOption);
    QStringList alerts;
    for (QRegularExpressionMatchIterator each = told.globalMatch(result.errors); each.hasNext();)
        alerts.append(each.next().captured(1));
    ASSERT_FALSE(alerts.isEmpty()) << result.errors.toStdString();
    for (const QString& alert : alerts)
        EXPECT_TRUE(alert.contains(QStringLiteral("kept with the test"))) << alert.toStdString();

    if (!c.endTwice)
        return;
    const QRegularExpressionMatch second =
        QRegularExpression(
            QStringLiteral(R"(^demo-run: second End press after \d+ ms in (\S+) of (\d+) ms met (\S+): (.*)$)"),
            QRegularExpression::MultilineOption)
            .match(result.errors);
    ASSERT_TRUE(second.hasMatch()) << result.errors.toStdString();
    EXPECT_EQ(second.captured(1).toStdString(), "review");
    EXPECT_EQ(second.captured(3).toStdString(), "report-button") << "the report button stands where End stood";
    // A machine too busy to press before the review had stood that long pressed a button the
    // user had seen: that press is meant.
    const qint64 reviewShownMs = second.captured(2).toLongLong();
    ::testing::Test::RecordProperty("review-shown-ms", std::to_string(reviewShownMs));
    // Held, and the user told so; unless the completion's alert already stood over the screen, so
    // that the press never reached the button.
    const QString heldAndTold = QStringLiteral("nothing opened; the screen said: ") + HeldPressNote::kText;
    const QString underAlert = QStringLiteral("nothing opened; an alert stood over the screen");
    if (reviewShownMs < SwapPressGuard::kSettleMs)
        EXPECT_TRUE(second.captured(4) == heldAndTold || second.captured(4) == underAlert)
            << second.captured(0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Savings, ReadingWhileSaving,
    ::testing::Values(ReadingCase{"WarmUpEnd", {QStringLiteral("--warm-up-seconds"), QStringLiteral("5")},
                                  StoredOn::WarmUp, "Warm up", false},
                      ReadingCase{"Completion", {}, StoredOn::Exercise, "Stress 1", false},
                      // A hand's two presses about 0.8 s apart.
                      ReadingCase{"EndPressedTwice", {QStringLiteral("--end-twice-ms"), QStringLiteral("800")},
                                  StoredOn::Exercise, "Stress 1", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoRun, AProtocolNotInTheListStopsTheRunWithAReason)
{
    const ToolRun result = run({QStringLiteral("--protocol"), QStringLiteral("No such protocol")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errors.contains(QStringLiteral("the protocol is not in the protocol list")))
        << result.errors.toStdString();
    EXPECT_FALSE(result.lastLine.startsWith(QStringLiteral("demo-run seconds")));
}

TEST_F(DemoRun, ABadNumberOfSecondsIsRefused)
{
    for (const QString& option : {QStringLiteral("--stress-seconds"), QStringLiteral("--end-after")}) {
        const ToolRun result = run({option, QStringLiteral("soon")});
        EXPECT_NE(result.exitCode, 0) << option.toStdString();
        EXPECT_TRUE(result.errors.contains(option)) << result.errors.toStdString();
    }
}

TEST_F(DemoRun, AWrongReadingOrSecondPressIsRefused)
{
    const struct
    {
        QStringList arguments;
        QString refused;
    } cases[] = {
        {{QStringLiteral("--bp-while-saving"), QStringLiteral("145")}, QStringLiteral("--bp-while-saving")},
        {{QStringLiteral("--bp-while-saving"), QStringLiteral("85/145")}, QStringLiteral("--bp-while-saving")},
        {{QStringLiteral("--bp-while-saving"), QStringLiteral("400/85")}, QStringLiteral("--bp-while-saving")},
        {{QStringLiteral("--end-after"), QStringLiteral("10"), QStringLiteral("--end-twice-ms"), QStringLiteral("soon")},
         QStringLiteral("--end-twice-ms")},
        // Only a run that presses End in the exercise presses it twice.
        {{QStringLiteral("--end-twice-ms"), QStringLiteral("800")}, QStringLiteral("--end-twice-ms")},
    };
    for (const auto& c : cases) {
        const ToolRun result = run(c.arguments);
        EXPECT_NE(result.exitCode, 0) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.errors.contains(c.refused)) << result.errors.toStdString();
        EXPECT_FALSE(result.lastLine.startsWith(QStringLiteral("demo-run seconds")));
    }
}

} // namespace test
} // namespace corvana
