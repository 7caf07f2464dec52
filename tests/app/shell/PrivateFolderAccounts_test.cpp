// The Documents folder is taken only where no account but its owner (and root) may write in it or
// in a folder above it, whatever grants the right: an entry of the folder's access control list,
// a group other than the owner's own, or another account in the owner's group by any list: as its
// primary group, as a member on any line of the group list under any of its names, by a password
// in the group list where the shadow group list has no line of the group, or by the shadow group
// list where the owner may read it. Tried as an administrator would, with accounts and groups made for the test, and
// the program started as the owner, an ordinary account or one of the shadow group.
#include "app/records/RecordStore.h"
#include "tests/support/AccountProcess.h"
#include "tests/support/EndedChild.h"
#include "tests/support/MadeAccount.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvana::test {
namespace {

// A start of the program ends within seconds; a loaded machine may take minutes.
constexpr int kStartTimeoutMs = 6 * 60 * 1000;
// Where the program is told what it refused.
const QString kNothingDone = QStringLiteral("Nothing in it was read or written");

// A group id the machine has no group of.
gid_t unlistedGroup()
{
    gid_t gid = gid_t(4000000 + ::getpid() % 100000);
    while (::getgrgid(gid) != nullptr)
        ++gid;
    return gid;
}

// The accounts and the group a case grants its right to, made for the test; a second name of the
// owner's group where a case makes one.
struct Accounts
{
    // Removed after the owner: no group id goes while an account has it as its primary group.
    std::optional<MadeGroup> secondName;
    MadeAccount owner{"own"};
    MadeAccount other{"oth"};
    MadeGroup shared;
    // Taken away before the owner: the owner's group cannot go while it is there.
    std::optional<ExtraGroupLine> secondLine;
    // A group id of no group.
    gid_t unlisted = unlistedGroup();

    bool made() const { return owner.made() && other.made() && shared.made(); }
};

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool ofGroup(const QString& path, gid_t group)
{
    return ::chown(QFile::encodeName(path).constData(), uid_t(-1), group) == 0;
}

bool aclSet(const QString& path, const QString& entries)
{
    return administered(QStringLiteral("setfacl"), {QStringLiteral("-m"), entries, path});
}

// The owner's own group, its folder writable by it, with one of its lists set as `field` says.
bool ownGroupWith(const QString& folder, const Accounts& made, const char* list, int field, const QByteArray& value)
{
    return setGroupField(list, made.owner.name(), field, value) && setMode(folder, 0770);
}

// The owner's own group, its folder writable by it, with a password in the group list's own field
// and the shadow group list's line of the group set to `shadow`, or taken away where it is null.
bool ownGroupWithPassword(const QString& folder, const Accounts& made, const QByteArray& password, const char* shadow)
{
    const QString owner = made.owner.name();
    return setGroupField(kGroupList, owner, kGroupPassword, password)
           && (shadow == nullptr ? dropGroupLines(kShadowGroupList, owner)
                                 : setGroupField(kShadowGroupList, owner, kShadowPassword, shadow))
           && setMode(folder, 0770);
}

// The group password of the cases that set one, and its hash, made with:
// openssl passwd -6 -salt corvana secret
constexpr char kPassword[] = "secret";
constexpr char kPasswordHash[] =
    "$6$corvana$SVL01RRUhbNaLOqS6xZWKD0cgwvUxBPYSOTVbEzoapTX6bxrAf9TTTmv1WJBwgnQrZHoMnfp2Ml6tMixDtx5t/";

// The owner's own group, its folder writable by it, with a second line of the same name and id in
// the group list naming `members`, as an administrator editing the list by hand may leave one.
bool ownGroupWithASecondLine(const QString& folder, Accounts& made, const QString& members)
{
    made.secondLine.emplace(made.owner.name(), made.owner.gid(), members);
    return made.secondLine->added() && setMode(folder, 0770);
}

// How another account comes to be let write in a folder, or how the owner's own group does, and
// what the user is told: FOLDER, OWNER, OTHER, GROUP, SECOND and UNLISTED stand for the folder,
// the two accounts, the made group, the second name of the owner's group and a group id of no
// group; empty where the folder is taken.
struct Grant
{
    const char* name;
    // Whether it is granted on the folder holding the Documents folder, not on that folder itself.
    bool above;
    bool (*grant)(const QString& folder, Accounts& made);
    // Whether the owner may read the shadow group list, as the members of its group may; an
    // ordinary account may not.
    bool readsShadow;
    // The reason given, and the command that takes the right away.
    const char* why;
    const char* told;
};

void PrintTo(const Grant& c, std::ostream* os)
{
    *os << c.name;
}

bool userAcl(const QString& folder, Accounts& made)
{
    return aclSet(folder, QStringLiteral("u:%1:rwx").arg(made.other.name()));
}

bool groupAcl(const QString& folder, Accounts& made)
{
    return aclSet(folder, QStringLiteral("g:%1:rwx").arg(made.shared.name()));
}

bool ownGroup(const QString& folder, Accounts&)
{
    return setMode(folder, 0770);
}

bool ownGroupSetGroupId(const QString& folder, Accounts&)
{
    return setMode(folder, 02775);
}

// As useradd -g OWNER OTHER would make the other account.
bool ownGroupPrimaryOfAnother(const QString& folder, Accounts& made)
{
    return administered(QStringLiteral("usermod"), {QStringLiteral("-g"), made.owner.name(), made.other.name()})
           && setMode(folder, 0770);
}

const Grant kGrants[] = {
    {"AclEntryOfAnotherUser", false, userAcl, true, "lets the user OTHER write", "setfacl -x u:OTHER FOLDER"},
    {"AclEntryOfAGroup", false, groupAcl, true, "lets the group GROUP write", "setfacl -x g:GROUP FOLDER"},
    {"AboveAclEntryOfAnotherUser", true, userAcl, true, "lets the user OTHER write", "setfacl -x u:OTHER FOLDER"},
    {"AboveAclEntryOfAGroup", true, groupAcl, true, "lets the group GROUP write", "setfacl -x g:GROUP FOLDER"},
    {"AclEntryWhoseWriteTheMaskTakesAway", false,
     [](const QString& folder, Accounts& made) {
         return aclSet(folder, QStringLiteral("u:%1:rwx,g:%2:rwx,m:r-x").arg(made.other.name(), made.shared.name()));
     },
     true, "", ""},
    {"AboveOfRootsWithAclEntriesOfTheOwner", true,
     [](const QString& folder, Accounts& made) {
         return ::chown(QFile::encodeName(folder).constData(), 0, 0) == 0
                && aclSet(folder, QStringLiteral("u:%1:rwx,g:%1:rwx").arg(made.owner.name()));
     },
     true, "", ""},
    {"GroupWithNoMember", false,
     [](const QString& folder, Accounts& made) { return ofGroup(folder, made.shared.gid()) && setMode(folder, 0770); },
     true, "GROUP is not the primary group of OWNER", "chmod g-w FOLDER"},
    {"GroupIdWithNoEntry", false,
     [](const QString& folder, Accounts& made) { return ofGroup(folder, made.unlisted) && setMode(folder, 0770); },
     true, "its group UNLISTED can write in it, and that group has no entry in the group list", "chmod g-w FOLDER"},
    {"AclEntryOfAGroupIdWithNoEntry", false,
     [](const QString& folder, Accounts& made) {
         return aclSet(folder, QStringLiteral("g:%1:rwx").arg(made.unlisted));
     },
     true, "lets the group UNLISTED write", "setfacl -x g:UNLISTED FOLDER"},
    {"OwnGroupWithAMemberInTheGroupListOnly", false,
     [](const QString& folder, Accounts& made) {
         return ownGroupWith(folder, made, kGroupList, kGroupMembers, made.other.name().toLocal8Bit());
     },
     false, "the group list names the user OTHER a member of OWNER",
     "chmod g-w FOLDER\nor take OTHER out of OWNER with:\ngpasswd -d OTHER OWNER"},
    {"OwnGroupWithAMemberInTheShadowListOnly", false,
     [](const QString& folder, Accounts& made) {
         return ownGroupWith(folder, made, kShadowGroupList, kShadowMembers, made.other.name().toLocal8Bit());
     },
     true, "the shadow group list names the user OTHER a member of OWNER",
     "chmod g-w FOLDER\nor take OTHER out of OWNER with:\ngpasswd -d OTHER OWNER"},
    {"OwnGroupWithAnAdministratorInTheShadowList", false,
     [](const QString& folder, Accounts& made) {
         return ownGroupWith(folder, made, kShadowGroupList, kShadowAdministrators, made.other.name().toLocal8Bit());
     },
     true, "the shadow group list names the user OTHER an administrator of OWNER",
     "chmod g-w FOLDER\nor take away the administrators of OWNER with:\ngpasswd -A '' OWNER"},
    {"OwnGroupWithAPassword", false,
     [](const QString& folder, Accounts& made) {
         return ownGroupWith(folder, made, kShadowGroupList, kShadowPassword, "$6$corvana$Gq3nJXx0lHbN5Gv1eOe3n.");
     },
     true, "OWNER has a password in the shadow group list",
     "chmod g-w FOLDER\nor take away its password with:\ngpasswd -r OWNER"},
    {"OwnGroupWithAPasswordInTheGroupListAndNoShadowLine", false,
     [](const QString& folder, Accounts& made) { return ownGroupWithPassword(folder, made, kPasswordHash, nullptr); },
     true, "OWNER has a password in the group list, with which any user may join it",
     "chmod g-w FOLDER\nor take away its password with:\ngpasswd -r OWNER"},
    {"OwnGroupWithAPasswordInTheGroupListWhereTheShadowListCannotBeRead", false,
     [](const QString& folder, Accounts& made) { return ownGroupWithPassword(folder, made, kPasswordHash, "!"); },
     false, "OWNER has a password in the group list, with which any user may join it",
     "chmod g-w FOLDER\nor take away its password with:\ngpasswd -r OWNER"},
    {"OwnGroupWithAPasswordInTheGroupListThatALockedShadowLineSupersedes", false,
     [](const QString& folder, Accounts& made) { return ownGroupWithPassword(folder, made, kPasswordHash, "!"); },
     true, "", ""},
    {"OwnGroupWithAPasswordInTheGroupListThatAnEmptyShadowLineSupersedes", false,
     [](const QString& folder, Accounts& made) { return ownGroupWithPassword(folder, made, kPasswordHash, ""); },
     true, "", ""},
    {"OwnGroupWithALockedPasswordInTheGroupListAndNoShadowLine", false,
     [](const QString& folder, Accounts& made) {
         return ownGroupWithPassword(folder, made, QByteArray("!") + kPasswordHash, nullptr);
     },
     true, "", ""},
    {"OwnGroupWithTheShadowMarkInTheGroupListAndNoShadowLine", false,
     [](const QString& folder, Accounts& made) { return ownGroupWithPassword(folder, made, "x", nullptr); }, true,
     "", ""},
    {"OwnGroupWithAnEmptyPasswordInTheGroupListAndNoShadowLine", false,
     [](const QString& folder, Accounts& made) { return ownGroupWithPassword(folder, made, "", nullptr); }, true, "",
     ""},
    {"OwnGroupWithASecondLineListingAnother", false,
     [](const QString& folder, Accounts& made) { return ownGroupWithASecondLine(folder, made, made.other.name()); },
     true, "the group list has more than one line of OWNER, and one of them names the user OTHER a member of it",
     "chmod g-w FOLDER\nor delete the line of OWNER that names OTHER, answering yes only where grpck asks to delete "
     "that line, with:\ngrpck"},
    {"OwnGroupWithASecondLineListingAnotherWhereTheShadowListCannotBeRead", false,
     [](const QString& folder, Accounts& made) { return ownGroupWithASecondLine(folder, made, made.other.name()); },
     false, "the group list has more than one line of OWNER, and one of them names the user OTHER a member of it",
     "chmod g-w FOLDER\nor delete the line of OWNER that names OTHER, answering yes only where grpck asks to delete "
     "that line, with:\ngrpck"},
    {"OwnGroupWithASecondLineOfNoMember", false,
     [](const QString& folder, Accounts& made) { return ownGroupWithASecondLine(folder, made, QString()); }, true,
     "", ""},
    {"OwnGroupThePrimaryGroupOfAnother", false, ownGroupPrimaryOfAnother, true,
     "OWNER is the primary group of the user OTHER too", "chmod g-w FOLDER"},
    {"OwnGroupThePrimaryGroupOfAnotherWhereTheShadowListCannotBeRead", false, ownGroupPrimaryOfAnother, false,
     "OWNER is the primary group of the user OTHER too", "chmod g-w FOLDER"},
    {"OwnGroupUnderASecondNameListingAnother", false,
     [](const QString& folder, Accounts& made) {
         made.secondName.emplace(made.owner.gid());
         return made.secondName->made()
                && setGroupField(kGroupList, made.secondName->name(), kGroupMembers, made.other.name().toLocal8Bit())
                && setMode(folder, 0770);
     },
     true, "the group list names the user OTHER a member of SECOND (a second name of the group id of OWNER)",
     "chmod g-w FOLDER\nor take OTHER out of SECOND with:\ngpasswd -d OTHER SECOND"},
    {"OwnGroupUnderASecondNameOfNoMember", false,
     [](const QString& folder, Accounts& made) {
         made.secondName.emplace(made.owner.gid());
         return made.secondName->made() && setMode(folder, 0770);
     },
     true, "", ""},
    {"OwnGroup", false, ownGroup, false, "", ""},
    {"OwnGroupSetGroupId", false, ownGroupSetGroupId, false, "", ""},
    {"AboveOfOwnGroup", true, ownGroupSetGroupId, false, "", ""},
    {"OwnGroupWhereTheShadowListCanBeRead", false, ownGroup, true, "", ""},
};

// The program started as `account`, with a home and a runtime folder of its own as a login gives,
// and the shadow group's right to read the shadow group list where asked; it ends once started.
EndedChild startAs(const MadeAccount& account, bool readsShadow, const QString& documents, const QString& runtime)
{
    const group* shadow = readsShadow ? ::getgrnam("shadow") : nullptr;
    std::vector<gid_t> groups;
    if (shadow != nullptr)
        groups.push_back(shadow->gr_gid);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = loginEnvironment(QFileInfo(documents).absolutePath());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    runAsAccount(child, account.uid(), account.gid(), environment, groups);
    // A copy the account may start wherever the build lies.
    const ProgramCopy reachable(QString::fromUtf8(demoRunProgram()));
    if (!reachable.problem().isEmpty()) {
        ADD_FAILURE() << reachable.problem().toStdString();
        return {};
    }
    child.start(reachable.path(), {QStringLiteral("--start-only"), QStringLiteral("--documents"), documents});
    return waitForEnd(child, kStartTimeoutMs);
}

// The owner's home with its Documents folder of mode 0700, and a runtime folder, as a login gives;
// in a temporary folder.
struct OwnersHome
{
    explicit OwnersHome(const MadeAccount& owner)
    {
        const QString ids = QStringLiteral("%1:%2").arg(owner.uid()).arg(owner.gid());
        made_ = setMode(root.path(), 0755) && QDir().mkpath(documents) && QDir().mkpath(runtime)
                && administered(QStringLiteral("chown"), {QStringLiteral("-R"), ids, home})
                && administered(QStringLiteral("chown"), {QStringLiteral("-R"), ids, runtime}) && setMode(home, 0755)
                && setMode(documents, 0700) && setMode(runtime, 0700);
    }
    bool made() const { return made_; }
    // Whatever is in the Documents folder.
    QStringList inDocuments() const
    {
        return QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString documents = home + QStringLiteral("/Documents");
    const QString runtime = root.filePath(QStringLiteral("runtime"));

private:
    bool made_ = false;
};

class GrantedWrite : public ::testing::TestWithParam<Grant>
{
};

TEST_P(GrantedWrite, IsRefusedWithHowToTakeItAwayUnlessNoOtherAccountGetsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making accounts and groups takes root";
    qtApp();
    const Grant& c = GetParam();
    Accounts made;
    ASSERT_TRUE(made.made()) << "the test's accounts and group could not be made";
    const OwnersHome owners(made.owner);
    ASSERT_TRUE(owners.made()) << "the owner's folders could not be made";
    const QString& home = owners.home;
    const QString& documents = owners.documents;
    const QString folder = c.above ? home : documents;
    ASSERT_TRUE(c.grant(folder, made)) << "the right could not be granted";

    const EndedChild start = startAs(made.owner, c.readsShadow, documents, owners.runtime);
    ASSERT_TRUE(start.ended) << "the start had not ended within " << kStartTimeoutMs / 1000 << " s";
    if (*c.told == '\0') {
        EXPECT_EQ(start.exitCode, 0) << start.output.toStdString();
        EXPECT_FALSE(start.output.contains(kNothingDone)) << start.output.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(documents).filePath(QString::fromLatin1(RecordStore::kFileName))))
            << "no store was made: " << start.output.toStdString();
        return;
    }
    const auto named = [&](const char* text) {
        return QString::fromLatin1(text)
            .replace(QStringLiteral("UNLISTED"), QString::number(made.unlisted))
            .replace(QStringLiteral("FOLDER"), folder)
            .replace(QStringLiteral("OWNER"), made.owner.name())
            .replace(QStringLiteral("OTHER"), made.other.name())
            .replace(QStringLiteral("GROUP"), made.shared.name())
            .replace(QStringLiteral("SECOND"), made.secondName ? made.secondName->name() : QString());
    };
    EXPECT_NE(start.exitCode, 0) << "the program started: " << start.output.toStdString();
    for (const QString& told : {named(c.why), named(c.told)}) {
        EXPECT_TRUE(start.output.contains(told))
            << "not told \"" << told.toStdString() << "\": " << start.output.toStdString();
    }
    EXPECT_TRUE(start.output.contains(kNothingDone)) << start.output.toStdString();
    const QStringList inDocuments = owners.inDocuments();
    EXPECT_TRUE(inDocuments.isEmpty()) << "made in the Documents folder: " << inDocuments.join(u' ').toStdString();
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Documents")});
}

INSTANTIATE_TEST_SUITE_P(PrivateFolder, GrantedWrite, ::testing::ValuesIn(kGrants),
                         [](const auto& info) { return std::string(info.param.name); });

// What `account` runs through sg as a member of `group`, giving `password` where sg asks for one
// on the terminal it asks on, a pseudo-terminal of the test's own; ended once sg has.
EndedChild joinedWithPassword(const MadeAccount& account, const QString& group, const QByteArray& password,
                              const QString& command)
{
    int asker = -1;
    int terminal = -1;
    if (::openpty(&asker, &terminal, nullptr, nullptr, nullptr) != 0 || ::fcntl(asker, F_SETFL, O_NONBLOCK) != 0) {
        ADD_FAILURE() << "no pseudo-terminal for sg's question: " << std::strerror(errno);
        return {};
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    diesWithThisProcess(child, [terminal, uid = account.uid(), gid = account.gid()] {
        if (::setsid() < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0 || ::setgroups(0, nullptr) != 0
            || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(126);
    });
    child.start(QStringLiteral("sg"), {group, QStringLiteral("-c"), command});
    QByteArray asked;
    const bool question = waitUntil([&] {
        char bytes[256];
        for (ssize_t got = 0; (got = ::read(asker, bytes, sizeof bytes)) > 0;)
            asked.append(bytes, got);
        return asked.contains("Password:") || child.state() == QProcess::NotRunning;
    }, kStartTimeoutMs);
    const QByteArray answer = password + '\n';
    if (question && asked.contains("Password:"))
        EXPECT_EQ(::write(asker, answer.constData(), size_t(answer.size())), ssize_t(answer.size()));
    EndedChild ended = waitForEnd(child, kStartTimeoutMs);
    ::close(asker);
    ::close(terminal);
    return ended;
}

// A password in the group list's own field lets any account that knows it join the owner's group
// with sg and write in the folder: the folder is refused, told with the command that takes the
// password away, and taken once that command has run, when sg lets no one in by it.
TEST(GroupListPassword, ThatLetsAnotherAccountJoinWithSgIsRefusedUntilTheToldCommandTakesItAway)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making accounts and groups takes root";
    qtApp();
    Accounts made;
    ASSERT_TRUE(made.made()) << "the test's accounts and group could not be made";
    const OwnersHome owners(made.owner);
    ASSERT_TRUE(owners.made()) << "the owner's folders could not be made";
    ASSERT_TRUE(ownGroupWithPassword(owners.documents, made, kPasswordHash, nullptr));
    const QString owner = made.owner.name();
    const QString joined = QDir(owners.documents).filePath(QStringLiteral("joined"));
    const QString join = QStringLiteral("touch %1").arg(joined);

    const EndedChild refused = startAs(made.owner, true, owners.documents, owners.runtime);
    ASSERT_TRUE(refused.ended) << "the start had not ended within " << kStartTimeoutMs / 1000 << " s";
    EXPECT_NE(refused.exitCode, 0) << "the program started: " << refused.output.toStdString();
    const QString told = QStringLiteral("or take away its password with:\ngpasswd -r %1").arg(owner);
    EXPECT_TRUE(refused.output.contains(told)) << refused.output.toStdString();
    EXPECT_TRUE(owners.inDocuments().isEmpty()) << owners.inDocuments().join(u' ').toStdString();

    const EndedChild before = joinedWithPassword(made.other, owner, kPassword, join);
    ASSERT_TRUE(before.ended && before.exitCode == 0 && QFile::exists(joined))
        << "sg did not let the other account in by the password, so the case shows nothing: "
        << before.output.toStdString();
    ASSERT_TRUE(QFile::remove(joined));

    ASSERT_TRUE(administered(QStringLiteral("gpasswd"), {QStringLiteral("-r"), owner}));
    const EndedChild after = joinedWithPassword(made.other, owner, kPassword, join);
    EXPECT_TRUE(after.ended) << "sg had not ended within " << kStartTimeoutMs / 1000 << " s";
    EXPECT_FALSE(QFile::exists(joined)) << "sg let the other account in after the password was taken away";
    const EndedChild taken = startAs(made.owner, true, owners.documents, owners.runtime);
    ASSERT_TRUE(taken.ended) << "the start had not ended within " << kStartTimeoutMs / 1000 << " s";
    EXPECT_EQ(taken.exitCode, 0) << taken.output.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(owners.documents).filePath(QString::fromLatin1(RecordStore::kFileName))))
        << "no store was made: " << taken.output.toStdString();
}

} // namespace
} // namespace corvana::test
