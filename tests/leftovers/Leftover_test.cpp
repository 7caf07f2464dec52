// A test run killed with SIGKILL while what it made outside its temporary folders is there (a
// tmpfs, an immutable folder on it, an ext4 disk on a loop device, an account, a second line of
// its group, a group) leaves it on record, and the next sweep undoes it: the test scripts' sweep
// program, or the next helper before it makes its own. A run killed after it recorded a thing and
// before it made it leaves a record the sweep takes away harmlessly. What a running run made is
// left alone. The killed run is this test program run again, for the running test alone, in the
// part its environment names.
#include "tests/support/ImmutableFolder.h"
#include "tests/support/Leftover.h"
#include "tests/support/LoopDisk.h"
#include "tests/support/MadeAccount.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunningTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

#include <unistd.h>

namespace corvana::test {
namespace {

constexpr const char* kPart = "CORVANA_TEST_LEFTOVER_PART";
constexpr char kMadePart[] = "made";
constexpr char kRecordedPart[] = "recorded";
// Leads each line of the child's that tells a thing; the others are the test program's.
constexpr char kTold[] = "leftover ";
// The child makes a disk image, runs mkfs, useradd and groupadd, and may wait for a loop device
// other tests hold: seconds on a quiet machine, minutes on a loaded one.
constexpr int kChildMs = 8 * 60 * 1000;
constexpr int kSweepMs = 5 * 60 * 1000;

using Kind = Leftover::Kind;

// A thing a run makes, as the child tells it: "leftover <kind number> <what>".
struct Thing
{
    Kind kind;
    QString what;
};

// A disk that tells its image, where its loop device is found.
class ImagedLoopDisk : public LoopDisk
{
public:
    using LoopDisk::image;
};

QString said(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    return tool.waitForFinished(kDefaultWaitMs) && tool.exitCode() == 0
               ? QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed()
               : QString();
}

// Whether the thing is there, as the system's own tools see it.
bool there(const Thing& thing)
{
    switch (thing.kind) {
    case Kind::Immutable:
        return said(QStringLiteral("lsattr"), {QStringLiteral("-d"), thing.what}).section(u' ', 0, 0).contains(u'i');
    case Kind::Mount:
        return !said(QStringLiteral("findmnt"), {QStringLiteral("-n"), QStringLiteral("--mountpoint"), thing.what})
                    .isEmpty();
    case Kind::Loop:
        return !said(QStringLiteral("losetup"), {QStringLiteral("-j"), thing.what}).isEmpty();
    case Kind::GroupLine:
        return said(QStringLiteral("grep"), {QStringLiteral("-cxF"), thing.what, QString::fromLatin1(kGroupList)})
               == QLatin1String("2");
    case Kind::Account:
        return !said(QStringLiteral("getent"), {QStringLiteral("passwd"), thing.what}).isEmpty();
    case Kind::Group:
        return !said(QStringLiteral("getent"), {QStringLiteral("group"), thing.what}).isEmpty();
    }
    return false;
}

// Whether an entry of the ledger names the thing.
bool onRecord(const Thing& thing)
{
    QDirIterator entries(QFile::decodeName(Leftover::ledger()), QDir::Files | QDir::Hidden);
    while (entries.hasNext()) {
        QFile entry(entries.next());
        if (entry.open(QIODevice::ReadOnly) && entry.readAll().split('\n').value(1) == QFile::encodeName(thing.what))
            return true;
    }
    return false;
}

void tell(Kind kind, const QString& what)
{
    std::printf("%s%d %s\n", kTold, int(kind), qPrintable(what));
}

[[noreturn]] void waitToBeKilled()
{
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// The killed run's part: everything made through the helpers, held until it is killed.
[[noreturn]] void makeAndWait()
{
    const MountedTmpfs tmpfs(1024);
    QDir(tmpfs.path()).mkdir(QStringLiteral("Documents"));
    const ImmutableFolder flag(tmpfs.filePath(QStringLiteral("Documents")));
    const ImagedLoopDisk disk;
    const MadeAccount account("lft");
    const ExtraGroupLine line(account.name(), account.gid(), QString());
    const MadeGroup group;
    tell(Kind::Immutable, tmpfs.filePath(QStringLiteral("Documents")));
    tell(Kind::Mount, tmpfs.path());
    tell(Kind::Mount, disk.path());
    tell(Kind::Loop, disk.image());
    tell(Kind::GroupLine, line.line());
    tell(Kind::Account, account.name());
    tell(Kind::Group, group.name());
    waitToBeKilled();
}

// The part of a run killed between the records and the making: nothing is made.
[[noreturn]] void recordAndWait()
{
    const QTemporaryDir folder;
    const std::vector<Thing> things = {{Kind::Immutable, folder.path()},
                                       {Kind::Mount, folder.path()},
                                       {Kind::Loop, folder.filePath(QStringLiteral("disk.img"))},
                                       {Kind::GroupLine, madeName("lft") + QStringLiteral(":x:4242:")},
                                       {Kind::Account, madeName("lft")},
                                       {Kind::Group, madeName("grp")}};
    std::vector<std::optional<Leftover>> records(things.size());
    for (size_t i = 0; i < things.size(); ++i) {
        records[i].emplace(things[i].kind, things[i].what);
        tell(things[i].kind, things[i].what);
    }
    waitToBeKilled();
}

enum class Sweeper { Program, NextMaker };

struct KilledRun
{
    const char* name;
    bool made; // else killed between the records and the making
    Sweeper sweeper;
};

void PrintTo(const KilledRun& c, std::ostream* os)
{
    *os << c.name;
}

// The test's runs keep a ledger of their own: the runs of other tests beside it, which sweep the
// shared one, neither take its killed child's entries before it looks nor are swept by it.
class Leftovers : public ::testing::Test
{
protected:
    // The killed child keeps the ledger of the test that started it.
    Leftovers()
    {
        qtApp();
        if (!child())
            qputenv(kLedgerVariable, QFile::encodeName(ledger_.path()));
    }
    // Only what the killed child made, undone whether the test got that far or not; its
    // temporary folders go with the folder it was given for them.
    ~Leftovers() override
    {
        for (const Thing& thing : things_)
            Leftover::undo(thing.kind, thing.what);
        if (!child())
            qunsetenv(kLedgerVariable);
    }

    static bool root() { return ::geteuid() == 0; }
    static bool child() { return qEnvironmentVariableIsSet(kPart); }

    // Runs this test again as a child in `part`, until it says what it made.
    void startChild(const char* part)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kPart), QString::fromLatin1(part));
        environment.insert(QStringLiteral("TMPDIR"), childTemp_.path());
        environment.insert(QStringLiteral("CORVANA_DOCUMENTS"), childTemp_.path());
        child_.setProcessEnvironment(environment);
        child_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        diesWithThisProcess(child_);
        child_.start(QCoreApplication::applicationFilePath(), {runningTestFilter()});
        const bool ready = waitUntil([&] {
            output_ += child_.readAllStandardOutput();
            return output_.contains("ready\n") || child_.state() == QProcess::NotRunning;
        }, kChildMs);
        ASSERT_TRUE(ready) << "the child did not make its things within " << kChildMs / 1000 << " s";
        ASSERT_EQ(child_.state(), QProcess::Running) << "the child ended:\n" << output_.toStdString();
        for (const QByteArray& line : output_.split('\n')) {
            const QByteArray told = line.startsWith(kTold) ? line.mid(int(sizeof kTold) - 1) : QByteArray();
            const int space = told.indexOf(' ');
            if (space > 0)
                things_.push_back({Kind(told.left(space).toInt()), QFile::decodeName(told.mid(space + 1))});
        }
    }
    void killChild()
    {
        ::kill(pid_t(child_.processId()), SIGKILL);
        ASSERT_TRUE(child_.waitForFinished(kDefaultWaitMs)) << "the killed child did not end";
    }
    // The test scripts' sweep, run as they run it.
    static void runSweepProgram()
    {
        QProcess sweep;
        sweep.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sweep.start(QCoreApplication::applicationDirPath() + QStringLiteral("/corvana-test-sweep"));
        ASSERT_TRUE(sweep.waitForFinished(kSweepMs)) << "the sweep did not end within " << kSweepMs / 1000 << " s";
        EXPECT_EQ(sweep.exitStatus(), QProcess::NormalExit);
    }

    const std::vector<Thing>& things() const { return things_; }

private:
    static constexpr const char* kLedgerVariable = "CORVANA_TEST_LEFTOVERS";

    QTemporaryDir ledger_;
    QTemporaryDir childTemp_;
    QProcess child_;
    QByteArray output_;
    std::vector<Thing> things_;
};

class KilledRuns : public Leftovers, public ::testing::WithParamInterface<KilledRun>
{
};

TEST_P(KilledRuns, LeaveTheirThingsOnRecordAndTheNextSweepUndoesThem)
{
    const KilledRun& c = GetParam();
    if (!root())
        GTEST_SKIP() << "mounts, loop devices, accounts and immutable flags take root";
    const QString part = qEnvironmentVariable(kPart);
    if (part == QLatin1String(kMadePart))
        makeAndWait();
    if (part == QLatin1String(kRecordedPart))
        recordAndWait();

    ASSERT_NO_FATAL_FAILURE(startChild(c.made ? kMadePart : kRecordedPart));
    ASSERT_EQ(things().size(), c.made ? 7u : 6u);
    ASSERT_NO_FATAL_FAILURE(killChild());
    for (const Thing& thing : things()) {
        EXPECT_EQ(there(thing), c.made) << thing.what.toStdString() << " after the kill";
        EXPECT_TRUE(onRecord(thing)) << thing.what.toStdString() << " after the kill";
    }

    std::optional<MountedTmpfs> next;
    if (c.sweeper == Sweeper::Program) {
        ASSERT_NO_FATAL_FAILURE(runSweepProgram());
    } else {
        next.emplace(1024);
    }
    for (const Thing& thing : things()) {
        EXPECT_FALSE(there(thing)) << thing.what.toStdString() << " after the sweep";
        EXPECT_FALSE(onRecord(thing)) << thing.what.toStdString() << " after the sweep";
    }
    if (next) {
        EXPECT_TRUE(next->mounted()) << "the next run made its own after the sweep";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leftover, KilledRuns,
    ::testing::Values(KilledRun{"MadeSweptByTheProgram", true, Sweeper::Program},
                      KilledRun{"MadeSweptByTheNextMaker", true, Sweeper::NextMaker},
                      KilledRun{"RecordedOnlySweptByTheProgram", false, Sweeper::Program}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Leftovers, WhatARunningRunMadeIsNotSwept)
{
    if (!root())
        GTEST_SKIP() << "mounts and accounts take root";
    const MountedTmpfs tmpfs(1024);
    const MadeAccount account("lft");
    ASSERT_TRUE(tmpfs.mounted());
    ASSERT_TRUE(account.made());
    const std::vector<Thing> mine = {{Kind::Mount, tmpfs.path()}, {Kind::Account, account.name()}};

    ASSERT_NO_FATAL_FAILURE(runSweepProgram());
    for (const Thing& thing : mine) {
        EXPECT_TRUE(there(thing)) << thing.what.toStdString();
        EXPECT_TRUE(onRecord(thing)) << thing.what.toStdString();
    }
}

} // namespace
} // namespace corvana::test
