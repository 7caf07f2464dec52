// Another user puts a link to the store, a link to nothing, a named pipe or a file of theirs at
// every name the program writes in the Documents folder (its logs and test folders of the next
// minutes, the folders of device logs, prints and imports, the settings, the history, the store's
// journals): left from a time they could write there, before a start, or while a test runs in a
// folder whose rights were opened to them. The program neither follows nor waits on any of them:
// the store stays whole, nothing lands in the other user's folder or in their files, and the test
// is recorded in a folder of the program's own. Run also as an ordinary user, to whom root's
// entries are not their own, with the other account's links leading into the user's home: nothing
// there is removed.
#include "app/records/NSStressTestDataManager.h"
#include "app/records/RecordStore.h"
#include "app/shell/AppDelegate.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/AccountProcess.h"
#include "tests/support/FolderEntries.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/OtherUserChild.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TestPaths.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace corvana::test {
namespace {

constexpr int kOtherUserWaitMs = 120000;
// demo-run's resting ECG runs at real time; a loaded machine takes minutes for the whole test.
constexpr int kChildTimeoutMs = 6 * 60 * 1000;
// The main thread is taken for stopped once it has not run its events for this long.
constexpr qint64 kStalledMs = 15000;
// How far ahead the names made by the time of a start are put in place.
constexpr int kSecondsAhead = 600;

// What the other user puts at a name: at a file's name and at a folder's.
enum class Made { LinkToTheStore, DanglingLink, NamedPipe, FileOfTheirs, LinkToTheUsersHome };

struct Planting
{
    const char* name;
    Made made;
};

void PrintTo(const Planting& c, std::ostream* os)
{
    *os << c.name;
}

const Planting kPlantings[] = {
    {"LinkToTheStore", Made::LinkToTheStore},
    {"DanglingLink", Made::DanglingLink},
    {"NamedPipe", Made::NamedPipe},
    {"FileOfTheirs", Made::FileOfTheirs},
};

// Names of files the program makes or writes by a fixed name.
const char* const kFileNames[] = {"main.log",      "error_ECG.log", "zkStressTestSettings.plist", "history.plist",
                                  "autoPrint.png", "powers.plist",  "hrs.plist",                  "Corvana.sqlite-wal",
                                  "Corvana.sqlite-shm", "Corvana.sqlite-journal"};
const char* const kFolderNames[] = {"DeviceFile", "Corvana Prints", "Import"};

// The names the program would take within the next seconds: its device logs and test folders.
QStringList comingNames(const QDateTime& from)
{
    QStringList names;
    for (int second = -1; second <= kSecondsAhead; ++second) {
        const QString stamp = from.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        names << QStringLiteral("f device_%1.log").arg(stamp) << QStringLiteral("d ") + stamp;
    }
    return names;
}

QByteArray head(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray();
}

// Whether the path is a folder of the owner's, reached without a link.
bool ownFolder(const QString& path, uid_t owner)
{
    struct stat entry = {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISDIR(entry.st_mode)
           && entry.st_uid == owner;
}

bool canActAsAnotherUser()
{
    return ::geteuid() == 0;
}

QStringList fixedNames()
{
    QStringList names;
    for (const char* name : kFileNames)
        names << QStringLiteral("f ") + QLatin1String(name);
    for (const char* name : kFolderNames)
        names << QStringLiteral("d ") + QLatin1String(name);
    return names;
}

struct PlantedName
{
    QByteArray at;
    QByteArray target; // of a link
};

struct PlantingCount
{
    qsizetype unmade = 0;
    qsizetype put = 0;
};

// Makes the planting at `aside`, with system calls only.
bool makeAside(Made made, const char* aside, const char* linkTarget)
{
    switch (made) {
    case Made::LinkToTheStore:
    case Made::DanglingLink:
    case Made::LinkToTheUsersHome:
        return ::symlink(linkTarget, aside) == 0;
    case Made::NamedPipe:
        return ::mkfifo(aside, 0666) == 0;
    case Made::FileOfTheirs: {
        const int fd = ::open(aside, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const bool written = fd >= 0 && ::write(fd, "theirs\n", 7) == 7;
        if (fd >= 0)
            ::close(fd);
        return written;
    }
    }
    return false;
}

// The other user of a shared Documents folder, the account `account`, with a folder of their own.
class OtherUser
{
public:
    explicit OtherUser(const QString& documents, uid_t account = kNobody)
        : documents_(documents)
        , account_(account)
    {
    }

    void share()
    {
        ASSERT_EQ(::chmod(QFile::encodeName(documents_).constData(), 0777), 0);
        ASSERT_TRUE(own_.isValid());
        ASSERT_EQ(::chown(QFile::encodeName(own_.path()).constData(), account_, account_), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(own_.path()).constData(), 0755), 0);
    }
    // The folder is the user's alone again; what the other user put there stays.
    void unshare() { ASSERT_EQ(::chmod(QFile::encodeName(documents_).constData(), 0700), 0); }

    // Puts the planting at each name ("f " before a file's, "d " before a folder's), each made
    // aside and renamed over what is there, all in one process of theirs; a folder of the
    // program's own at a name stays; a link to the user's home at a folder's name leads to
    // `usersHome`. What went wrong, empty when every one was made.
    QString plant(const Planting& c, const QStringList& names, const QString& usersHome = {})
    {
        // Made before the fork: the child makes system calls only.
        const QByteArray aside = QFile::encodeName(QDir(documents_).filePath(QStringLiteral(".planted")));
        std::vector<PlantedName> planted;
        for (const QString& line : names) {
            const QString name = line.mid(2);
            const QString target = linkTarget(c.made, name, line.startsWith(u'd'), usersHome);
            planted.push_back({QFile::encodeName(QDir(documents_).filePath(name)), QFile::encodeName(target)});
        }
        const Made made = c.made;
        OtherUserChild other(account_, [&](int report) {
            PlantingCount count;
            for (const PlantedName& name : planted) {
                if (!makeAside(made, aside.constData(), name.target.constData())) {
                    ++count.unmade;
                    continue;
                }
                if (::rename(aside.constData(), name.at.constData()) == 0)
                    ++count.put;
                else
                    ::unlink(aside.constData());
            }
            [[maybe_unused]] const ssize_t told = ::write(report, &count, sizeof count);
        });
        if (!other.started())
            return QStringLiteral("the other user's process did not start");
        pollfd done{other.report(), POLLIN, 0};
        PlantingCount count;
        if (::poll(&done, 1, kOtherUserWaitMs) != 1)
            return QStringLiteral("the other user had not planted within %1 s").arg(kOtherUserWaitMs / 1000);
        if (::read(other.report(), &count, sizeof count) != ssize_t(sizeof count))
            return QStringLiteral("the other user could not act as that user");
        if (count.unmade != 0 || count.put == 0)
            return QStringLiteral("the other user made %1 of %2 names, put %3 in place")
                .arg(qsizetype(planted.size()) - count.unmade)
                .arg(planted.size())
                .arg(count.put);
        return {};
    }

    // How many entries of theirs are in the Documents folder, wherever they stand.
    qsizetype entriesLeft() const
    {
        qsizetype count = 0;
        for (const QString& path : everyEntryBelow(documents_)) {
            struct stat entry = {};
            count += ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && entry.st_uid == account_;
        }
        return count;
    }

    // Their folder holds nothing but what they put there, and each file of theirs in the
    // Documents folder, wherever the program put it aside, holds what they wrote.
    void expectNothingWritten() const
    {
        const QStringList written = everyEntryBelow(own_.path());
        EXPECT_TRUE(written.isEmpty()) << "written into the other user's folder: "
                                       << written.join(QStringLiteral(", ")).toStdString();
        for (const QString& path : everyEntryBelow(documents_)) {
            struct stat entry = {};
            if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || !S_ISREG(entry.st_mode)
                || entry.st_uid != account_)
                continue;
            QFile theirs(path);
            EXPECT_TRUE(theirs.open(QIODevice::ReadOnly) && theirs.readAll() == "theirs\n")
                << "the other user's file " << path.toStdString() << " was written";
        }
    }

private:
    // Where a link at `name` leads: nowhere, to the store at a file's name, to the user's home or
    // else the other user's own folder at a folder's.
    QString linkTarget(Made made, const QString& name, bool folder, const QString& usersHome) const
    {
        if (made == Made::DanglingLink)
            return QDir(own_.path()).filePath(QStringLiteral("gone-") + name);
        if (!folder)
            return QString::fromLatin1(RecordStore::kFileName);
        return made == Made::LinkToTheUsersHome ? usersHome : own_.path();
    }

    QString documents_;
    uid_t account_;
    QTemporaryDir own_;
};

// The newest test in the store (opened again) and its folder's path.
QString newestTestFolder(const TempDocuments& docs)
{
    RecordStore::close();
    QString newest;
    for (const Patient* patient : Patient::myPatients().value_or(QList<Patient*>{})) {
        for (const StressTest* test : patient->myStressTests())
            newest = std::max(newest, test->folder());
    }
    return newest.isEmpty() ? QString() : docs.filePath(newest);
}

QString storeOf(const TempDocuments& docs)
{
    return docs.filePath(QString::fromLatin1(RecordStore::kFileName));
}

void expectRecordedInAFolderOfItsOwn(const TempDocuments& docs, uid_t owner = ::geteuid())
{
    const QString folder = newestTestFolder(docs);
    ASSERT_FALSE(folder.isEmpty()) << "no test was saved";
    EXPECT_TRUE(ownFolder(folder, owner)) << folder.toStdString() << " is not a folder of the program's own";
    EXPECT_FALSE(everyEntryBelow(folder).isEmpty()) << "nothing was recorded in " << folder.toStdString();
}

// The closed store as it was before a run.
struct StoreBefore
{
    QString path;
    QByteArray head;
    qint64 bytes = 0;
};

StoreBefore storeBefore(const TempDocuments& docs)
{
    const QString store = storeOf(docs);
    return {store, head(store), QFileInfo(store).size()};
}

// demo-run's short test on the folder, started in `child` as it was set up; what it printed.
QString runToItsEnd(QProcess& child, const QString& documents,
                    const QString& program = QString::fromUtf8(demoRunProgram()))
{
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program,
                {QStringLiteral("--stress-seconds"), QStringLiteral("10"), QStringLiteral("--recovery-seconds"),
                 QStringLiteral("5"), QStringLiteral("--documents"), documents});
    if (!child.waitForStarted()) {
        ADD_FAILURE() << "demo-run did not start: " << child.errorString().toStdString();
        return {};
    }
    const bool ended = waitUntil([&] { return child.state() == QProcess::NotRunning; }, kChildTimeoutMs);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(ended) << "demo-run stood still: " << output.right(3000).toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.right(3000).toStdString();
    return output;
}

// The store stayed whole, the user was told once of each entry that stood in the way and whose it
// was, and each of those is still there and holds what its owner wrote.
void expectTheirsKept(const QString& output, const StoreBefore& store, const OtherUser& other, qsizetype theirs,
                      const QString& whose)
{
    const qint64 storeBytesAfter = QFileInfo(store.path).size();
    const qsizetype told = output.count(AppDelegate::kEntriesReplacedMessage.left(40));
    ::testing::Test::RecordProperty("figures", QStringLiteral("store %1 bytes before, %2 after; told %3 times")
                                                   .arg(store.bytes).arg(storeBytesAfter).arg(told).toStdString());
    EXPECT_EQ(head(store.path), store.head) << "the store was written through a link";
    EXPECT_GE(storeBytesAfter, store.bytes);
    EXPECT_GE(told, 1) << "the user is not told of what stood at the store's journals";
    // Each entry once: those found at the start in the start's alert, those set aside later in another.
    QStringList named;
    for (const QString& line : output.split(u'\n')) {
        if (line.endsWith(QStringLiteral(" of ") + whose))
            named.append(line);
    }
    const qsizetype namings = named.size();
    EXPECT_EQ(named.removeDuplicates(), 0) << "an entry was told more than once among " << namings;
    EXPECT_TRUE(output.contains(QStringLiteral(" of ") + whose)) << "the alert does not say whose they were";
    EXPECT_EQ(other.entriesLeft(), theirs) << "something of the other user's was deleted";
    other.expectNothingWritten();
}

class FolderNeverFollowedBeforeAStart : public ShellTest, public ::testing::WithParamInterface<Planting>
{
protected:
    OtherUser other{docs.path()};
};

TEST_P(FolderNeverFollowedBeforeAStart, TheStoreStaysWholeAndTheTestIsRecordedInAFolderOfItsOwn)
{
    if (!canActAsAnotherUser())
        GTEST_SKIP() << "acting as another user takes root";
    ASSERT_NO_FATAL_FAILURE(other.share());
    // The store holds a patient and is closed.
    ASSERT_TRUE(readyPatient()->save());
    restart();
    const StoreBefore store = storeBefore(docs);
    ASSERT_TRUE(store.head.startsWith("SQLite format 3"));

    const QString failed = other.plant(GetParam(), fixedNames() + comingNames(QDateTime::currentDateTime()));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    // A folder others may write in is refused at the start; their entries left from before are not.
    ASSERT_NO_FATAL_FAILURE(other.unshare());
    const qsizetype theirs = other.entriesLeft();
    QProcess child;
    diesWithThisProcess(child);
    const QString output = runToItsEnd(child, docs.path());
    SCOPED_TRACE(output.right(3000).toStdString());
    expectTheirsKept(output, store, other, theirs, QStringLiteral("nobody"));
    expectRecordedInAFolderOfItsOwn(docs);
}

INSTANTIATE_TEST_SUITE_P(FolderNeverFollowed, FolderNeverFollowedBeforeAStart, ::testing::ValuesIn(kPlantings),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's user, an ordinary account as a clinician's is, and another account that puts
// entries in their Documents folder; both every Debian or Ubuntu system has.
struct Accounts
{
    uid_t user = 0;
    gid_t usersGroup = 0;
    uid_t other = 0;
};

constexpr char kUsersName[] = "nobody";
constexpr char kOthersName[] = "daemon";

std::optional<Accounts> ordinaryAccounts()
{
    const passwd* user = ::getpwnam(kUsersName);
    if (user == nullptr || user->pw_uid == 0)
        return std::nullopt;
    Accounts found{user->pw_uid, user->pw_gid, 0};
    const passwd* other = ::getpwnam(kOthersName);
    if (other == nullptr || other->pw_uid == 0 || other->pw_uid == found.user)
        return std::nullopt;
    found.other = other->pw_uid;
    return found;
}

bool giveAll(const QString& path, uid_t user, gid_t group)
{
    const QString owner = QStringLiteral("%1:%2").arg(user).arg(group);
    return QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), owner, path}) == 0;
}

// The user's home, with what a login leaves there: empty folders and a folder with a file, named
// as the folders an unfinished import leaves and the record it unpacks are.
const char* const kHomeFolders[] = {"Public", "Videos", "Travel"};
constexpr char kHomeFile[] = "Travel/info";
constexpr char kHomeFileText[] = "mine\n";

class UsersHome
{
public:
    bool makeFor(const Accounts& accounts)
    {
        owner_ = accounts.user;
        if (!home_.isValid())
            return false;
        for (const char* folder : kHomeFolders) {
            if (!QDir(home_.path()).mkdir(QString::fromLatin1(folder)))
                return false;
        }
        QFile file(home_.filePath(QString::fromLatin1(kHomeFile)));
        return file.open(QIODevice::WriteOnly) && file.write(kHomeFileText) == qint64(sizeof kHomeFileText - 1)
               && file.flush() && giveAll(home_.path(), accounts.user, accounts.usersGroup);
    }
    QString path() const { return home_.path(); }

    // What of it is gone or changed.
    QStringList lost() const
    {
        QStringList lost;
        for (const char* folder : kHomeFolders) {
            if (!ownFolder(home_.filePath(QString::fromLatin1(folder)), owner_))
                lost << QString::fromLatin1(folder);
        }
        if (head(home_.filePath(QString::fromLatin1(kHomeFile))) != kHomeFileText)
            lost << QString::fromLatin1(kHomeFile);
        return lost;
    }

private:
    QTemporaryDir home_;
    uid_t owner_ = 0;
};

// The user's store and journals made root's for this process to read: root would set another
// account's store aside.
bool storeMadeRootsForReading(const TempDocuments& docs, uid_t user)
{
    RecordStore::close();
    bool made = true;
    for (const char* end : {"", "-wal", "-shm", "-journal"}) {
        const QByteArray path = QFile::encodeName(storeOf(docs)) + end;
        struct stat entry = {};
        if (::lstat(path.constData(), &entry) == 0 && S_ISREG(entry.st_mode) && entry.st_uid == user)
            made = ::chown(path.constData(), 0, 0) == 0 && made;
    }
    return made;
}

QList<Planting> plantingsWithALinkToTheUsersHome()
{
    QList<Planting> plantings(std::begin(kPlantings), std::end(kPlantings));
    plantings.append({"LinkToTheUsersHome", Made::LinkToTheUsersHome});
    return plantings;
}

// The program run by an ordinary user, as a clinician runs it: only their own entries are theirs.
class FolderNeverFollowedAsAnOrdinaryUser : public ShellTest, public ::testing::WithParamInterface<Planting>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellTest::SetUp());
        if (!canActAsAnotherUser())
            GTEST_SKIP() << "running the program as another user takes root";
        const std::optional<Accounts> found = ordinaryAccounts();
        if (!found)
            GTEST_SKIP() << "no ordinary accounts \"" << kUsersName << "\" and \"" << kOthersName << "\" here";
        accounts = *found;
        demoRun.emplace(QString::fromUtf8(demoRunProgram()));
        ASSERT_TRUE(demoRun->problem().isEmpty()) << demoRun->problem().toStdString();
    }

    // The child runs as the user, with their home as a login gives.
    void asTheUser(QProcess& child) const
    {
        runAsAccount(child, accounts.user, accounts.usersGroup, loginEnvironment(home.path()));
    }

    Accounts accounts;
    UsersHome home;
    // demo-run, copied where the user may start it wherever the build lies.
    std::optional<ProgramCopy> demoRun;
};

TEST_P(FolderNeverFollowedAsAnOrdinaryUser, TheirEntriesAndTheUsersHomeAreKeptAndTheTestIsRecorded)
{
    // The user's store holds a patient and is closed; their Documents folder is theirs alone.
    ASSERT_TRUE(readyPatient()->save());
    restart();
    const StoreBefore store = storeBefore(docs);
    ASSERT_TRUE(store.head.startsWith("SQLite format 3"));
    ASSERT_TRUE(home.makeFor(accounts));
    ASSERT_TRUE(giveAll(docs.path(), accounts.user, accounts.usersGroup));

    OtherUser other(docs.path(), accounts.other);
    ASSERT_NO_FATAL_FAILURE(other.share());
    const QString failed =
        other.plant(GetParam(), fixedNames() + comingNames(QDateTime::currentDateTime()), home.path());
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_NO_FATAL_FAILURE(other.unshare());
    const qsizetype theirs = other.entriesLeft();
    QProcess child;
    asTheUser(child);
    const QString output = runToItsEnd(child, docs.path(), demoRun->path());
    SCOPED_TRACE(output.right(3000).toStdString());

    expectTheirsKept(output, store, other, theirs, QString::fromLatin1(kOthersName));
    const QStringList lost = home.lost();
    EXPECT_TRUE(lost.isEmpty()) << "gone from the user's home: " << lost.join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(storeMadeRootsForReading(docs, accounts.user));
    expectRecordedInAFolderOfItsOwn(docs, accounts.user);
}

INSTANTIATE_TEST_SUITE_P(PrivateFolder, FolderNeverFollowedAsAnOrdinaryUser,
                         ::testing::ValuesIn(plantingsWithALinkToTheUsersHome()),
                         [](const auto& info) { return std::string(info.param.name); });

// Frees whatever waits on a named pipe in the folder, as a reader and a writer come at last would.
void freePipes(const QString& folder, std::vector<int>& opened)
{
    for (const QString& path : everyEntryBelow(folder)) {
        struct stat entry = {};
        if (::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISFIFO(entry.st_mode))
            opened.push_back(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    }
}

// Frees the main thread stopped in an open() of a named pipe in the folder: the test then fails
// with the seconds it stood still rather than at its time limit.
class StallWatch
{
public:
    explicit StallWatch(const QString& folder)
        : folder_(folder)
    {
        clock_.start();
        QObject::connect(&beat_, &QTimer::timeout, [this] { lastBeatMs_ = clock_.elapsed(); });
        beat_.start(100);
        watcher_ = std::thread([this] { watch(); });
    }
    ~StallWatch()
    {
        done_ = true;
        watcher_.join();
        for (const int fd : freed_)
            ::close(fd);
    }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // The longest the main thread stood still before it was freed, 0 when it never had to be.
    qint64 stoodStillMs() const { return stoodStillMs_; }

private:
    void watch()
    {
        while (!done_) {
            const qint64 still = clock_.elapsed() - lastBeatMs_;
            if (still > kStalledMs && stoodStillMs_ == 0) {
                stoodStillMs_ = still;
                freePipes(folder_, freed_);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    QString folder_;
    QElapsedTimer clock_;
    QTimer beat_;
    std::atomic<qint64> lastBeatMs_{0};
    std::atomic<qint64> stoodStillMs_{0};
    std::atomic<bool> done_{false};
    std::vector<int> freed_;
    std::thread watcher_;
};

// Whether a regular file of this user's own in the folder, named from `prefix`, holds `text`.
bool ownFileHolds(const QString& folder, const QString& prefix, const QByteArray& text)
{
    for (const QString& name : QDir(folder).entryList({prefix + u'*'}, QDir::Files | QDir::System | QDir::Hidden)) {
        const QString path = QDir(folder).filePath(name);
        struct stat entry = {};
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || !S_ISREG(entry.st_mode)
            || entry.st_uid != ::geteuid())
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

constexpr char kError[] = "packet checksum wrong";

class FolderNeverFollowedDuringATest : public DemoTestRun, public ::testing::WithParamInterface<Planting>
{
protected:
    // The planting and the amplifier's error come within the first stage, which End ends.
    FolderNeverFollowedDuringATest() : DemoTestRun(kScreenWidth, kOpenStageSeconds) {}
    ~FolderNeverFollowedDuringATest() override
    {
        for (const int fd : freed_)
            ::close(fd);
    }

    // An amplifier packet error, reported on a thread of its own as the amplifier does; false
    // when the report stood still (the pipes it waited on are then freed).
    bool amplifierError(const QString& description)
    {
        std::atomic<bool> done{false};
        std::thread amplifier([&] {
            main->controller().intake().dataErrorDetected(description);
            done = true;
        });
        const bool reported = waitUntil([&] { return done.load(); }, kWaitMs);
        if (!reported)
            freePipes(docs.path(), freed_);
        amplifier.join();
        return reported;
    }

    OtherUser other{docs.path()};

private:
    std::vector<int> freed_;
};

TEST_P(FolderNeverFollowedDuringATest, NothingIsWrittenThroughThemAndNoOneWaitsOnThem)
{
    if (!canActAsAnotherUser())
        GTEST_SKIP() << "acting as another user takes root";
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 3; }, kWaitMs));
    // Others may write in the folder from now on, as a change of its rights during a test lets them.
    ASSERT_NO_FATAL_FAILURE(other.share());
    const QByteArray storeHead = head(storeOf(docs));
    ASSERT_TRUE(storeHead.startsWith("SQLite format 3"));

    const QString failed = other.plant(GetParam(), fixedNames() + comingNames(QDateTime::currentDateTime()));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    qint64 stoodStillMs = 0;
    {
        StallWatch watch(docs.path());
        const std::size_t before = recordedSeconds();
        EXPECT_TRUE(amplifierError(QString::fromLatin1(kError))) << "the amplifier's thread stood still at its log";
        EXPECT_TRUE(waitUntil([&] { return recordedSeconds() >= before + 6; }, kLongWaitMs))
            << "the test stopped recording";
        EXPECT_EQ(state(), MainScreenState::kExercise) << "the test runs on";
        closeTopLevels();
        EXPECT_TRUE(driver->endTest(kLongWaitMs));
        stoodStillMs = watch.stoodStillMs();
    }
    RecordProperty("figures", QStringLiteral("main thread stood still %1 ms").arg(stoodStillMs).toStdString());
    EXPECT_EQ(stoodStillMs, 0) << "the main thread stood still at a pipe";

    EXPECT_EQ(head(storeOf(docs)), storeHead) << "the store was written through a link";
    EXPECT_TRUE(ownFileHolds(docs.path(), QStringLiteral("error_ECG"), kError)) << "the error was not logged";
    other.expectNothingWritten();
    expectRecordedInAFolderOfItsOwn(docs);
}

INSTANTIATE_TEST_SUITE_P(FolderNeverFollowed, FolderNeverFollowedDuringATest, ::testing::ValuesIn(kPlantings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
