#pragma once

// A test recorded by demo-run in a child process and killed mid-exercise with SIGKILL, as by a
// crash or a power cut, then the program's next start on the same Documents folder.

#include "app/shell/AppDelegate.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ErrorRemountedDisk.h"
#include "tests/support/ImmutableFolder.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

namespace corvana::test {

inline const QString kProtocol = QStringLiteral("Recovery check");
inline constexpr int kStageSeconds = 15;
// Past the first stage, so the test is killed in its second, which outlasts a kill that comes late.
inline constexpr int kKillAfterSeconds = 20;
inline constexpr int kSecondStageSeconds = 90;
// The resting ECG at the demo's real-time pace comes first; a loaded machine may take long.
inline constexpr int kChildTimeoutMs = 8 * 60 * 1000;

inline std::shared_ptr<ZKStressProtocolElement> treadmillStage(int number, int seconds = kStageSeconds)
{
    auto row = std::make_shared<ZKStressProtocolElement>();
    row->stage = number;
    row->second = seconds;
    row->kmh_or_w = 2.7f + float(number);
    row->grade = 10.0f;
    row->deviceType = DeviceType::Treadmill;
    return row;
}

// The heart rates the exercise wrote so far, in whatever test folder the child made: in the
// working file, or in the exercise file once the completion has kept it.
inline qint64 heartRatesIn(const QString& documents, const QString& file)
{
    QDirIterator found(documents, {file}, QDir::Files, QDirIterator::Subdirectories);
    return found.hasNext() ? QFileInfo(found.next()).size() / 2 : 0;
}

inline qint64 workingHeartRates(const QString& documents)
{
    return heartRatesIn(documents, QStringLiteral("hr.dat"));
}

inline qint64 exerciseHeartRates(const QString& documents)
{
    return std::max(workingHeartRates(documents), heartRatesIn(documents, QStringLiteral("running_hr.dat")));
}

inline QMessageBox* alertTitled(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == title)
            return box;
    }
    return nullptr;
}

class InterruptedTest : public ShellTest
{
protected:
    InterruptedTest()
    {
        ProtocolDBManager& protocols = ProtocolDBManager::share();
        protocols.setCurrentDeviceType(DeviceType::Treadmill);
        EXPECT_EQ(protocols.saveProtocol(kProtocol,
                                         {treadmillStage(1), treadmillStage(2, kSecondStageSeconds), treadmillStage(3)},
                                         ProtocolKind::Stress),
                  ProtocolDBResult::Success);
    }

    // The next start of the program, on the same Documents folder; the one test it has on record,
    // or nullptr when the store holds other than one patient with one test.
    StressTest* startAgainAndReadTheTest(AppDelegate& program)
    {
        restart();
        program.launch(noPrograms_.path(), kScreenWidth, &settings(), silentPrintPort());
        const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
        if (patients.size() != 1 || patients.first()->myStressTests().size() != 1) {
            ADD_FAILURE() << patients.size() << " patients, the first with "
                          << (patients.isEmpty() ? 0 : patients.first()->myStressTests().size()) << " tests";
            return nullptr;
        }
        return patients.first()->myStressTests().first();
    }

    // Runs a demo test in a child process and kills it once the exercise has recorded enough.
    bool recordAndKill(QString& why)
    {
        return runAndKill({QStringLiteral("--protocol"), kProtocol, QStringLiteral("--stress-seconds"),
                           QStringLiteral("600")},
                          [this] { return workingHeartRates(docs.path()); }, kKillAfterSeconds, why);
    }

    // Runs demo-run on the Documents folder with `options` in a child process and kills it once
    // `recorded` counts `seconds`.
    bool runAndKill(const QStringList& options, const std::function<qint64()>& recorded, qint64 seconds, QString& why)
    {
        return runDemo(options, recorded, seconds, {}, true, why);
    }

    // Runs demo-run on the Documents folder with `options` in a child process; once `recorded`
    // counts `seconds`, `reached` runs (when given), then the child is killed or, without `kill`,
    // left to end its test and exit.
    bool runDemo(const QStringList& options, const std::function<qint64()>& recorded, qint64 seconds,
                 const std::function<void()>& reached, bool kill, QString& why)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        diesWithThisProcess(child);
        child.start(QString::fromUtf8(corvana::test::demoRunProgram()),
                    options + QStringList{QStringLiteral("--documents"), docs.path()});
        if (!child.waitForStarted()) {
            why = QStringLiteral("demo-run did not start");
            return false;
        }
        const bool counted =
            waitUntil([&] { return recorded() >= seconds || child.state() == QProcess::NotRunning; }, kChildTimeoutMs);
        const bool running = child.state() == QProcess::Running;
        if (counted && running && reached)
            reached();
        if (running && kill) {
            ::kill(pid_t(child.processId()), SIGKILL);
            child.waitForFinished();
        }
        const bool ended = kill || waitUntil([&] { return child.state() == QProcess::NotRunning; }, kChildTimeoutMs);
        why = QStringLiteral("the child %1 after %2 s recorded")
                  .arg(!running ? QStringLiteral("ended on its own")
                       : kill   ? QStringLiteral("was killed")
                       : ended  ? QStringLiteral("ended with exit code %1").arg(child.exitCode())
                                : QStringLiteral("did not end its test"))
                  .arg(recorded());
        return counted && running && (kill || (ended && child.exitStatus() == QProcess::NormalExit));
    }

private:
    QTemporaryDir noPrograms_;
};

// The test folder the working heart rates are in.
inline QString folderRecordedIn(const QString& documents)
{
    QDirIterator found(documents, {QStringLiteral("hr.dat")}, QDir::Files, QDirIterator::Subdirectories);
    return found.hasNext() ? QFileInfo(found.next()).path() : QString();
}

// A test killed mid-exercise, then the program's next start.
class KilledTest : public InterruptedTest
{
protected:
    // The folder it recorded in and its heart rates are kept for the case.
    void killAndStartAgain()
    {
        QString why;
        ASSERT_TRUE(recordAndKill(why)) << why.toStdString();
        recorded = workingHeartRates(docs.path());
        folder = folderRecordedIn(docs.path());
        ASSERT_FALSE(folder.isEmpty());
        restart();
    }

    qint64 recorded = 0;
    QString folder;
};

} // namespace corvana::test
