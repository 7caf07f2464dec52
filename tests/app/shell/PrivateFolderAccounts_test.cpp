// The Documents folder is taken only where no account but its owner (and root) may write in it or
// in a folder above it, whatever grants the right: an entry of the folder's access control list,
// a group other than the owner's own, or a member of that group that only one of the group lists
// names. Tried as an administrator would, with accounts and groups made for the test, and the
// program started as the owner.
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

#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvana::test {
namespace {

// A start of the program ends within seconds; a loaded machine may take minutes.
constexpr int kStartTimeoutMs = 6 * 60 * 1000;
// Where the program is told what it refused.
const QString kNothingDone = QStringLiteral("Nothing in it was read or written");

// The accounts and the group a case grants its right to, made for the test.
struct Accounts
{
    MadeAccount owner{"own"};
    MadeAccount other{"oth"};
    MadeGroup shared;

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

// A group id the machine has no group of.
gid_t unlistedGroup()
{
    gid_t gid = gid_t(4000000 + ::getpid() % 100000);
    while (::getgrgid(gid) != nullptr)
        ++gid;
    return gid;
}

// The owner's own group, its folder writable by it, with one of its lists set as `field` says.
bool ownGroupWith(const QString& folder, const Accounts& made, const char* list, int field, const QByteArray& value)
{
    return setGroupField(list, made.owner.name(), field, value) && setMode(folder, 0770);
}

// How another account comes to be let write in a folder, or how the owner's own group does, and
// what the user is told: FOLDER, OTHER and GROUP stand for the folder, the other account and the
// made group; empty where the folder is taken.
struct Grant
{
    const char* name;
    // Whether it is granted on the folder holding the Documents folder, not on that folder itself.
    bool above;
    bool (*grant)(const QString& folder, const Accounts& made);
    // Whether the owner may read the shadow group list, as the members of its group may.
    bool readsShadow;
    const char* told;
};

void PrintTo(const Grant& c, std::ostream* os)
{
    *os << c.name;
}

bool userAcl(const QString& folder, const Accounts& made)
{
    return aclSet(folder, QStringLiteral("u:%1:rwx").arg(made.other.name()));
}

bool groupAcl(const QString& folder, const Accounts& made)
{
    return aclSet(folder, QStringLiteral("g:%1:rwx").arg(made.shared.name()));
}

const Grant kGrants[] = {
    {"AclEntryOfAnotherUser", false, userAcl, true, "setfacl -x u:OTHER FOLDER"},
    {"AclEntryOfAGroup", false, groupAcl, true, "setfacl -x g:GROUP FOLDER"},
    {"AboveAclEntryOfAnotherUser", true, userAcl, true, "setfacl -x u:OTHER FOLDER"},
    {"AboveAclEntryOfAGroup", true, groupAcl, true, "setfacl -x g:GROUP FOLDER"},
    {"AclEntryWhoseWriteTheMaskTakesAway", false,
     [](const QString& folder, const Accounts& made) {
         return aclSet(folder, QStringLiteral("u:%1:rwx,g:%2:rwx,m:r-x").arg(made.other.name(), made.shared.name()));
     },
     true, ""},
    {"AboveOfRootsWithAclEntriesOfTheOwner", true,
     [](const QString& folder, const Accounts& made) {
         return ::chown(QFile::encodeName(folder).constData(), 0, 0) == 0
                && aclSet(folder, QStringLiteral("u:%1:rwx,g:%1:rwx").arg(made.owner.name()));
     },
     true, ""},
    {"GroupWithNoMember", false,
     [](const QString& folder, const Accounts& made) {
         return ofGroup(folder, made.shared.gid()) && setMode(folder, 0770);
     },
     true, "chmod g-w FOLDER"},
    {"GroupIdWithNoEntry", false,
     [](const QString& folder, const Accounts&) { return ofGroup(folder, unlistedGroup()) && setMode(folder, 0770); },
     true, "chmod g-w FOLDER"},
    {"OwnGroupWithAMemberInTheGroupListOnly", false,
     [](const QString& folder, const Accounts& made) {
         return ownGroupWith(folder, made, kGroupList, kGroupMembers, made.other.name().toLocal8Bit());
     },
     true, "chmod g-w FOLDER"},
    {"OwnGroupWithAMemberInTheShadowListOnly", false,
     [](const QString& folder, const Accounts& made) {
         return ownGroupWith(folder, made, kShadowGroupList, kShadowMembers, made.other.name().toLocal8Bit());
     },
     true, "chmod g-w FOLDER"},
    {"OwnGroupWithAnAdministratorInTheShadowList", false,
     [](const QString& folder, const Accounts& made) {
         return ownGroupWith(folder, made, kShadowGroupList, kShadowAdministrators, made.other.name().toLocal8Bit());
     },
     true, "chmod g-w FOLDER"},
    {"OwnGroupWithAPassword", false,
     [](const QString& folder, const Accounts& made) {
         return ownGroupWith(folder, made, kShadowGroupList, kShadowPassword, "$6$corvana$Gq3nJXx0lHbN5Gv1eOe3n.");
     },
     true, "chmod g-w FOLDER"},
    {"OwnGroup", false, [](const QString& folder, const Accounts&) { return setMode(folder, 0770); }, true, ""},
    {"OwnGroupSetGroupId", false,
     [](const QString& folder, const Accounts&) { return setMode(folder, 02775); }, true, ""},
    {"AboveOfOwnGroup", true, [](const QString& folder, const Accounts&) { return setMode(folder, 02775); }, true, ""},
    {"OwnGroupWhereTheShadowListCannotBeRead", false,
     [](const QString& folder, const Accounts&) { return setMode(folder, 0770); }, false, "chmod g-w FOLDER"},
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

class GrantedWrite : public ::testing::TestWithParam<Grant>
{
};

TEST_P(GrantedWrite, IsRefusedWithHowToTakeItAwayUnlessNoOtherAccountGetsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making accounts and groups takes root";
    qtApp();
    const Grant& c = GetParam();
    const Accounts made;
    ASSERT_TRUE(made.made()) << "the test's accounts and group could not be made";
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString documents = home + QStringLiteral("/Documents");
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    const QString owner = QStringLiteral("%1:%2").arg(made.owner.uid()).arg(made.owner.gid());
    ASSERT_TRUE(setMode(root.path(), 0755) && QDir().mkpath(documents) && QDir().mkpath(runtime));
    for (const QString& own : {home, runtime})
        ASSERT_TRUE(administered(QStringLiteral("chown"), {QStringLiteral("-R"), owner, own}));
    ASSERT_TRUE(setMode(home, 0755) && setMode(documents, 0700) && setMode(runtime, 0700));
    const QString folder = c.above ? home : documents;
    ASSERT_TRUE(c.grant(folder, made)) << "the right could not be granted";

    const EndedChild start = startAs(made.owner, c.readsShadow, documents, runtime);
    ASSERT_TRUE(start.ended) << "the start had not ended within " << kStartTimeoutMs / 1000 << " s";
    if (*c.told == '\0') {
        EXPECT_EQ(start.exitCode, 0) << start.output.toStdString();
        EXPECT_FALSE(start.output.contains(kNothingDone)) << start.output.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(documents).filePath(QString::fromLatin1(RecordStore::kFileName))))
            << "no store was made: " << start.output.toStdString();
        return;
    }
    const QString told = QString::fromLatin1(c.told)
                             .replace(QStringLiteral("FOLDER"), folder)
                             .replace(QStringLiteral("OTHER"), made.other.name())
                             .replace(QStringLiteral("GROUP"), made.shared.name());
    EXPECT_NE(start.exitCode, 0) << "the program started: " << start.output.toStdString();
    EXPECT_TRUE(start.output.contains(told))
        << "not told \"" << told.toStdString() << "\": " << start.output.toStdString();
    EXPECT_TRUE(start.output.contains(kNothingDone)) << start.output.toStdString();
    const QStringList inDocuments = QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                              | QDir::NoDotAndDotDot);
    EXPECT_TRUE(inDocuments.isEmpty()) << "made in the Documents folder: " << inDocuments.join(u' ').toStdString();
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Documents")});
}

INSTANTIATE_TEST_SUITE_P(PrivateFolder, GrantedWrite, ::testing::ValuesIn(kGrants),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
