// What the program keeps in the Documents folder (patients' names, recordings, logs) is its
// user's alone: no other local user may read a file of it or list a folder of it. A folder that
// others may write in, or that lies in one, or that is another user's, is refused at the start
// with what to change, and nothing there is read, made or set aside.
#include "app/records/RecordStore.h"
#include "platform/documents/PrivateFolder.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/AccountProcess.h"
#include "tests/support/EndedChild.h"
#include "tests/support/FolderEntries.h"
#include "tests/support/MadeAccount.h"
#include "tests/support/OtherUserChild.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"
#include "tests/support/TestPaths.h"

#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvana::test {
namespace {

// demo-run's resting ECG runs at real time; a loaded machine takes minutes for the whole test.
constexpr int kChildTimeoutMs = 6 * 60 * 1000;

// Every entry below the folder, links not followed, with its mode where others may reach it.
QStringList reachableByOthers(const QString& folder)
{
    QStringList open;
    for (const QString& path : everyEntryBelow(folder)) {
        struct stat entry = {};
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || S_ISLNK(entry.st_mode))
            continue;
        if ((entry.st_mode & 077) != 0)
            open << QStringLiteral("%1 %2").arg(entry.st_mode & 0777, 4, 8, QChar(u'0')).arg(path.mid(folder.size() + 1));
    }
    return open;
}

using DemoRunOutcome = EndedChild;

// A short demo test on `documents`, run as `user` (this process's own when negative).
DemoRunOutcome demoRun(const QString& documents, const QStringList& more = {}, int user = -1)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QString program = QString::fromUtf8(demoRunProgram());
    std::optional<ProgramCopy> reachable;
    if (user >= 0) {
        // A copy that user may start wherever the build lies.
        reachable.emplace(program);
        if (!reachable->problem().isEmpty()) {
            ADD_FAILURE() << reachable->problem().toStdString();
            return {};
        }
        program = reachable->path();
        runAsAccount(child, uid_t(user), gid_t(user), loginEnvironment(documents + QStringLiteral("/..")));
    } else {
        diesWithThisProcess(child);
    }
    child.start(program,
                QStringList{QStringLiteral("--stress-seconds"), QStringLiteral("6"), QStringLiteral("--recovery-seconds"),
                            QStringLiteral("3"), QStringLiteral("--documents"), documents}
                    + more);
    return waitForEnd(child, kChildTimeoutMs);
}

TEST(PrivateFolder, EverythingADemoTestMakesIsTheUsersAlone)
{
    qtApp();
    TempDocuments docs;
    const DemoRunOutcome run = demoRun(docs.path(), {QStringLiteral("--pdf"), docs.filePath(QStringLiteral("report.pdf"))});
    ASSERT_TRUE(run.ended) << "demo-run had not ended within " << kChildTimeoutMs / 1000 << " s";
    ASSERT_EQ(run.exitCode, 0) << run.output.right(3000).toStdString();

    const QStringList open = reachableByOthers(docs.path());
    EXPECT_TRUE(open.isEmpty()) << open.size() << " entries others may reach: "
                                << open.join(QStringLiteral(", ")).toStdString();
}

// Every entry below the folder with its owner, size and time of change.
QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> entries;
    for (const QString& path : everyEntryBelow(folder)) {
        struct stat entry = {};
        ::lstat(QFile::encodeName(path).constData(), &entry);
        entries.insert(path, QStringLiteral("%1 %2 %3").arg(entry.st_uid).arg(entry.st_size).arg(entry.st_mtim.tv_nsec));
    }
    return entries;
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// How a Documents folder comes to be one others can change; the folder named, and what to change.
struct Unsafe
{
    const char* name;
    // Within `root` (the user's own, 0700): the Documents folder and the folder to name.
    bool (*make)(const QString& root, QString* documents, QString* named);
    const char* told;
};

void PrintTo(const Unsafe& c, std::ostream* os)
{
    *os << c.name;
}

bool made(const QString& folder, mode_t mode)
{
    return QDir().mkpath(folder) && setMode(folder, mode);
}

// The primary group of nobody, who is not this test's user.
gid_t nobodysGroup()
{
    const passwd* nobody = ::getpwuid(kNobody);
    return nobody ? nobody->pw_gid : gid_t(kNobody);
}

bool ofGroup(const QString& path, gid_t group)
{
    return ::chown(QFile::encodeName(path).constData(), uid_t(-1), group) == 0;
}

const Unsafe kUnsafe[] = {
    {"OthersMayWrite",
     [](const QString& root, QString* documents, QString* named) {
         *documents = *named = root + QStringLiteral("/Documents");
         return made(*documents, 0777);
     },
     "chmod go-w %1"},
    {"ItsGroupWithAnotherMemberMayWrite",
     [](const QString& root, QString* documents, QString* named) {
         *documents = *named = root + QStringLiteral("/Documents");
         return QDir().mkpath(*documents) && ofGroup(*documents, nobodysGroup()) && setMode(*documents, 0770);
     },
     "chmod g-w %1"},
    {"UnderAFolderOthersMayWrite",
     [](const QString& root, QString* documents, QString* named) {
         *named = root + QStringLiteral("/shared");
         *documents = *named + QStringLiteral("/Documents");
         return made(*documents, 0700) && setMode(*named, 0777);
     },
     "chmod go-w %1"},
    {"MissingUnderAFolderOthersMayWrite",
     [](const QString& root, QString* documents, QString* named) {
         *named = root + QStringLiteral("/shared");
         *documents = *named + QStringLiteral("/Documents");
         return made(*named, 0777);
     },
     "chmod go-w %1"},
    {"AnotherUsers",
     [](const QString& root, QString* documents, QString* named) {
         *documents = *named = root + QStringLiteral("/Documents");
         return made(*documents, 0700) && ::chown(QFile::encodeName(*documents).constData(), kNobody, kNobody) == 0;
     },
     "belongs to nobody"},
    {"UnderAnotherUsersFolder",
     [](const QString& root, QString* documents, QString* named) {
         *named = root + QStringLiteral("/theirs");
         *documents = *named + QStringLiteral("/Documents");
         return made(*documents, 0700) && setMode(*named, 0755)
                && ::chown(QFile::encodeName(*named).constData(), kNobody, kNobody) == 0;
     },
     "belongs to nobody"},
};

class RefusedFolder : public ::testing::TestWithParam<Unsafe>
{
};

TEST_P(RefusedFolder, IsNamedWithWhatToChangeAndNothingIsMadeThere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user takes root to make";
    qtApp();
    QTemporaryDir root;
    QString documents;
    QString named;
    ASSERT_TRUE(GetParam().make(root.path(), &documents, &named));
    const QMap<QString, QString> before = snapshot(root.path());

    const DemoRunOutcome run = demoRun(documents);
    ASSERT_TRUE(run.ended) << "demo-run had not ended within " << kChildTimeoutMs / 1000 << " s";
    EXPECT_NE(run.exitCode, 0) << "the test ran: " << run.output.right(2000).toStdString();
    const QString told = QString::fromLatin1(GetParam().told).arg(named);
    EXPECT_TRUE(run.output.contains(told)) << "not told \"" << told.toStdString() << "\": " << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(documents)) << run.output.toStdString();
    EXPECT_EQ(snapshot(root.path()), before) << "something was made, changed or set aside there";
}

INSTANTIATE_TEST_SUITE_P(PrivateFolder, RefusedFolder, ::testing::ValuesIn(kUnsafe),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrivateFolder, AFolderInRootsStickyFolderIsTakenAndAMissingOneMadePrivate)
{
    QTemporaryDir root;
    const QString sticky = root.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(made(sticky, 01777));
    if (::geteuid() != 0 && ::chown(QFile::encodeName(sticky).constData(), 0, 0) != 0)
        GTEST_SKIP() << "a folder of root's takes root to make";
    const QString documents = sticky + QStringLiteral("/me/Documents");
    EXPECT_EQ(PrivateFolder::take(documents), QString());
    struct stat folder = {};
    ASSERT_EQ(::stat(QFile::encodeName(documents).constData(), &folder), 0) << "the missing folder was not made";
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.st_uid, ::geteuid());
}

// A default ACL of the Documents folder gives what is made in it rights of its own, whatever the
// umask: to another account, or to everyone.
struct DefaultAcl
{
    const char* name;
    mode_t mode;
    // OTHER stands for the other account.
    const char* entries;
};

void PrintTo(const DefaultAcl& c, std::ostream* os)
{
    *os << c.name;
}

const DefaultAcl kDefaultAcls[] = {
    {"ForAnotherAccount", 0755, "d:u:OTHER:rwx"},
    {"ForOthers", 0711, "d:o::rwx"},
};

// Which of `entries` `account` reads (a file read, a folder listed) or may write, tried as that
// account; nullopt where it could not be tried.
std::optional<QStringList> openTo(const MadeAccount& account, const QStringList& entries)
{
    static const QString kTry = QStringLiteral(
        "for entry in \"$@\"; do\n"
        "  if [ -d \"$entry\" ]; then ls \"$entry\" >/dev/null 2>&1 && echo \"reads $entry\";\n"
        "  else head -c 1 \"$entry\" >/dev/null 2>&1 && echo \"reads $entry\"; fi\n"
        "  [ -w \"$entry\" ] && echo \"writes $entry\"\n"
        "done\n"
        "echo tried\n");
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    runAsAccount(child, account.uid(), account.gid(), loginEnvironment(QStringLiteral("/")));
    child.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), kTry, QStringLiteral("sh")} + entries);
    const EndedChild tried = waitForEnd(child, kChildTimeoutMs);
    QStringList lines = tried.output.split(u'\n', Qt::SkipEmptyParts);
    if (!tried.ended || lines.isEmpty() || lines.takeLast() != QStringLiteral("tried"))
        return std::nullopt;
    return lines;
}

class DefaultAclOfTheFolder : public ::testing::TestWithParam<DefaultAcl>
{
};

// The stores and their journals, logs, settings, pages and the report: none is another account's
// to read or write, whatever the folder's default ACL gives them; a file of the user's own that
// the ACL lets them read shows that they reach the folder.
TEST_P(DefaultAclOfTheFolder, GivesAnotherAccountNothingTheProgramMakes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another account takes root to make";
    qtApp();
    const DefaultAcl& c = GetParam();
    const MadeAccount other("oth");
    ASSERT_TRUE(other.made()) << "the other account could not be made";
    QTemporaryDir root;
    const QString documents = root.filePath(QStringLiteral("Documents"));
    const QString shown = documents + QStringLiteral("/shown.txt");
    ASSERT_TRUE(setMode(root.path(), 0755) && made(documents, c.mode));
    const QString entries = QString::fromLatin1(c.entries).replace(QStringLiteral("OTHER"), other.name());
    ASSERT_TRUE(administered(QStringLiteral("setfacl"), {QStringLiteral("-m"), entries, documents}));
    QFile shownFile(shown);
    ASSERT_TRUE(shownFile.open(QIODevice::WriteOnly) && shownFile.write("shown") == 5);
    shownFile.close();
    ASSERT_TRUE(setMode(shown, 0644));

    const DemoRunOutcome run =
        demoRun(documents, {QStringLiteral("--pdf"), documents + QStringLiteral("/report.pdf")});
    ASSERT_TRUE(run.ended) << "demo-run had not ended within " << kChildTimeoutMs / 1000 << " s";
    ASSERT_EQ(run.exitCode, 0) << run.output.right(3000).toStdString();
    const QStringList kept = everyEntryBelow(documents);
    ASSERT_TRUE(kept.contains(QDir(documents).filePath(QString::fromLatin1(RecordStore::kFileName))))
        << kept.join(u' ').toStdString();

    const std::optional<QStringList> open = openTo(other, kept);
    ASSERT_TRUE(open) << "the entries could not be tried as " << other.name().toStdString();
    EXPECT_EQ(open->join(u'\n').toStdString(), QStringLiteral("reads %1").arg(shown).toStdString())
        << kept.size() << " entries tried: " << kept.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(PrivateFolder, DefaultAclOfTheFolder, ::testing::ValuesIn(kDefaultAcls),
                         [](const auto& info) { return std::string(info.param.name); });

// The store of the user's folder, read without opening it as this program would.
qsizetype testsIn(const QString& documents)
{
    qsizetype count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(QDir(documents).filePath(QString::fromLatin1(RecordStore::kFileName)));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT count(*) FROM \"StressTest\""), db);
            if (query.next())
                count = query.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return count;
}

bool giveAll(const QString& folder, uid_t user)
{
    bool given = ::chown(QFile::encodeName(folder).constData(), user, user) == 0;
    for (const QString& path : everyEntryBelow(folder))
        given = ::lchown(QFile::encodeName(path).constData(), user, user) == 0 && given;
    return given;
}

// Root's primary group where no other account belongs to it, as a user-private group is.
std::optional<gid_t> rootsPrivateGroup()
{
    const passwd* root = ::getpwuid(0);
    const group* itsGroup = root ? ::getgrgid(root->pw_gid) : nullptr;
    if (itsGroup == nullptr || itsGroup->gr_mem[0] != nullptr)
        return std::nullopt;
    const gid_t gid = itsGroup->gr_gid;
    bool shared = false;
    ::setpwent();
    for (const passwd* account = ::getpwent(); account != nullptr && !shared; account = ::getpwent())
        shared = account->pw_gid == gid && account->pw_uid != 0;
    ::endpwent();
    return shared ? std::nullopt : std::optional<gid_t>(gid);
}

// A Documents folder, or the folder holding it, that its group may write in: taken where the
// group is the owner's alone, refused with the group named where another account belongs to it.
struct GroupWritable
{
    const char* name;
    bool sharedGroup;
    // Whether the folder holding the Documents folder is the one of that group, not the folder itself.
    bool holder;
    mode_t mode;
    // What the user is told (%1 the group); empty where it is taken.
    const char* told;
    // Whether an account made for the test has that group as its primary one, as useradd -g
    // gives.
    bool primaryOfAnother;
};

void PrintTo(const GroupWritable& c, std::ostream* os)
{
    *os << c.name;
}

const GroupWritable kGroupWritable[] = {
    {"OwnersPrivateGroup", false, false, 0770, "", false},
    {"OwnersPrivateGroupSetGroupId", false, false, 02775, "", false},
    {"AboveOfOwnersPrivateGroup", false, true, 02775, "", false},
    {"GroupWithAnotherMember", true, false, 0770, "its group %1 can write in it", false},
    {"AboveOfGroupWithAnotherMember", true, true, 0775, "its group %1 can write in it", false},
    {"OwnersPrivateGroupThePrimaryGroupOfAnother", false, false, 0770, "%1 is the primary group of the user", true},
};

class GroupWritableFolder : public ::testing::TestWithParam<GroupWritable>
{
};

TEST_P(GroupWritableFolder, IsTakenOnlyWhereNoOtherAccountIsInTheGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another group takes root to make";
    const std::optional<gid_t> privateGroup = rootsPrivateGroup();
    if (!privateGroup)
        GTEST_SKIP() << "root's group has other members here";
    const GroupWritable& c = GetParam();
    const gid_t gid = c.sharedGroup ? nobodysGroup() : *privateGroup;
    std::optional<MadeAccount> another;
    if (c.primaryOfAnother) {
        another.emplace("oth");
        ASSERT_TRUE(another->made() && administered(QStringLiteral("usermod"), {QStringLiteral("-g"), QString::number(gid),
                                                                               another->name()}))
            << "no other account of the group could be made";
    }
    QTemporaryDir root;
    const QString holder = root.filePath(QStringLiteral("holder"));
    const QString documents = holder + QStringLiteral("/Documents");
    const QString named = c.holder ? holder : documents;
    ASSERT_TRUE(made(documents, 0700) && setMode(holder, 0755));
    ASSERT_TRUE(ofGroup(named, gid) && setMode(named, c.mode));

    const QString problem = PrivateFolder::take(documents);
    if (*c.told == '\0') {
        EXPECT_EQ(problem, QString());
        return;
    }
    const QString told = QString::fromLatin1(c.told).arg(QString::fromLocal8Bit(::getgrgid(gid)->gr_name));
    EXPECT_TRUE(problem.contains(told)) << "not told \"" << told.toStdString() << "\": " << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("chmod g-w %1").arg(named))) << problem.toStdString();
    EXPECT_FALSE(problem.contains(QStringLiteral("Other users can write"))) << problem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PrivateFolder, GroupWritableFolder, ::testing::ValuesIn(kGroupWritable),
                         [](const auto& info) { return std::string(info.param.name); });

// Another account's link on the way to the Documents folder, in root's sticky folder: the link
// itself, or a folder the Documents folder lies in.
struct OthersLink
{
    const char* name;
    // Below each folder the link leads to, what it names.
    const char* leadsBelow;
    // Below the link, the rest of the Documents folder's name.
    const char* documentsBelow;
};

void PrintTo(const OthersLink& c, std::ostream* os)
{
    *os << c.name;
}

const OthersLink kOthersLinks[] = {
    {"IsTheDocumentsFolder", "/Documents", ""},
    {"HoldsTheDocumentsFolder", "", "/Documents"},
};

class OthersLinkOnTheWay : public ::testing::TestWithParam<OthersLink>
{
};

QStringList entriesBelow(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Their link leads to a folder of the user's, then to their own, and back, while the program starts
// and runs: it is refused at the start, and nothing is written where it leads.
TEST_P(OthersLinkOnTheWay, IsRefusedNamingItsOwnerAndNothingIsWrittenWhereItLeads)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another account takes root to make";
    qtApp();
    QTemporaryDir root;
    const QString sticky = root.filePath(QStringLiteral("tmp"));
    const QString mine = root.filePath(QStringLiteral("mine"));
    const QString theirs = root.filePath(QStringLiteral("theirs"));
    ASSERT_TRUE(setMode(root.path(), 0755) && made(sticky, 01777));
    ASSERT_TRUE(made(mine, 0755) && made(mine + QStringLiteral("/Documents"), 0700));
    ASSERT_TRUE(made(theirs + QStringLiteral("/Documents"), 0700) && setMode(theirs, 0755));
    ASSERT_TRUE(giveAll(theirs, kNobody));
    const QString link = sticky + QStringLiteral("/link");
    const QByteArray linkName = QFile::encodeName(link);
    const QByteArray freshName = QFile::encodeName(sticky + QStringLiteral("/link.new"));
    const QByteArray toMine = QFile::encodeName(mine + QString::fromLatin1(GetParam().leadsBelow));
    const QByteArray toTheirs = QFile::encodeName(theirs + QString::fromLatin1(GetParam().leadsBelow));
    OtherUserChild owner(kNobody, [=](int report) {
        if (::symlink(toMine.constData(), linkName.constData()) != 0 || ::write(report, "1", 1) != 1)
            return;
        for (bool toTheirsNext = true;; toTheirsNext = !toTheirsNext) {
            ::usleep(300 * 1000);
            ::unlink(freshName.constData());
            if (::symlink((toTheirsNext ? toTheirs : toMine).constData(), freshName.constData()) == 0)
                ::rename(freshName.constData(), linkName.constData());
        }
    });
    char linked = 0;
    ASSERT_TRUE(owner.started() && ::read(owner.report(), &linked, 1) == 1) << "nobody could not make their link";

    const QString documents = link + QString::fromLatin1(GetParam().documentsBelow);
    const DemoRunOutcome run = demoRun(documents);
    ASSERT_TRUE(run.ended) << "demo-run had not ended within " << kChildTimeoutMs / 1000 << " s";
    EXPECT_NE(run.exitCode, 0) << "the test ran: " << run.output.right(2000).toStdString();
    const QString told = QStringLiteral("the link %1, which belongs to nobody").arg(link);
    EXPECT_TRUE(run.output.contains(told)) << "not told \"" << told.toStdString() << "\": " << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(documents)) << run.output.toStdString();
    for (const QString& ledTo : {mine, theirs}) {
        const QStringList written = entriesBelow(ledTo + QStringLiteral("/Documents"));
        EXPECT_TRUE(written.isEmpty()) << "written in " << ledTo.toStdString() << ": "
                                       << written.join(u' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(PrivateFolder, OthersLinkOnTheWay, ::testing::ValuesIn(kOthersLinks),
                         [](const auto& info) { return std::string(info.param.name); });

class PrivateFolderRootStart : public test::Records
{
};

// Root starts the program once on a user's folder: refused, so that the user's next start finds
// their store and settings where they were.
TEST_F(PrivateFolderRootStart, OnAUsersFolderIsRefusedAndTheUsersNextStartShowsTheirTests)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting as root takes root";
    QTemporaryDir home;
    ASSERT_TRUE(setMode(home.path(), 0755));
    const QString documents = home.filePath(QStringLiteral("Documents"));
    {
        // The user's folder with one test of theirs in its store.
        TempDocuments own;
        Patient* patient = readyPatient();
        ASSERT_NE(newTest(patient), nullptr);
        ASSERT_TRUE(patient->save());
        RecordStore::close();
        ASSERT_EQ(::rename(QFile::encodeName(own.path()).constData(), QFile::encodeName(documents).constData()), 0);
        ASSERT_TRUE(QDir().mkpath(own.path()));
    }
    ASSERT_TRUE(giveAll(home.path(), kNobody));
    ASSERT_EQ(testsIn(documents), 1);
    const QMap<QString, QString> before = snapshot(documents);

    const DemoRunOutcome byRoot = demoRun(documents);
    ASSERT_TRUE(byRoot.ended) << "demo-run had not ended within " << kChildTimeoutMs / 1000 << " s";
    EXPECT_NE(byRoot.exitCode, 0) << "root's test ran: " << byRoot.output.right(2000).toStdString();
    EXPECT_TRUE(byRoot.output.contains(QStringLiteral("belongs to nobody"))) << byRoot.output.toStdString();
    EXPECT_EQ(snapshot(documents), before) << "root changed or set aside something of the user's";

    const DemoRunOutcome byUser = demoRun(documents, {}, int(kNobody));
    ASSERT_TRUE(byUser.ended) << "demo-run had not ended within " << kChildTimeoutMs / 1000 << " s";
    ASSERT_EQ(byUser.exitCode, 0) << byUser.output.right(3000).toStdString();
    EXPECT_EQ(testsIn(documents), 2) << "the user's next start did not find their test";
    const QStringList aside = QDir(documents).entryList({QStringLiteral("*.replaced*"), QStringLiteral("*unreadable*")},
                                                        QDir::AllEntries | QDir::System | QDir::Hidden);
    EXPECT_TRUE(aside.isEmpty()) << aside.join(u' ').toStdString();
}

} // namespace
} // namespace corvana::test
