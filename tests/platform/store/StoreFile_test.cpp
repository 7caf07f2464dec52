#include "platform/store/ObjectStore.h"

#include "platform/store/CorvanaModel.h"
#include "platform/store/StoreSchema.h"
#include "tests/platform/store/StoreTestSupport.h"
#include "tests/support/LogWatch.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

namespace corvana {
namespace {

using test::contents;
using test::get;
using test::linked;
using test::members;
using test::RawFile;
using test::set;

// A store file in a temporary Documents folder, and what the store told the user about it.
class StoreFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::qtApp();
        store.setProblemHandler([this](const QString& message) { told.append(message); });
    }

    QString path() const { return QDir(folder).filePath(QStringLiteral("Corvana.sqlite")); }
    void write(const QByteArray& bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A store as the program's first schema left it, with its patient Müller.
    void writeFirstSchemaStore()
    {
        RawFile old(path());
        const QString v1 = QString::fromUtf8(corvana::test::sourceDir()) + "/tests/platform/store/data/corvana-v1.sql";
        old.script(QString::fromUtf8(contents(v1)));
        ASSERT_EQ(old.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    }
    // A store with one patient, closed again.
    void storeOnePatient()
    {
        ASSERT_TRUE(store.open(path()));
        set(store.insert(QStringLiteral("Patient")), "lastname", QStringLiteral("Meier"));
        ASSERT_TRUE(store.save());
        store.close();
    }
    // Whatever state it is in, the store keeps records in memory and refuses to save them.
    void expectNothingSaved()
    {
        set(store.insert(QStringLiteral("Patient")), "lastname", QStringLiteral("New"));
        EXPECT_FALSE(store.save());
        EXPECT_FALSE(store.canSave());
    }

    test::TempDocuments docs;
    QString folder = docs.path();
    ObjectStore store{CorvanaModel::model()};
    QStringList told;
};

TEST_F(StoreFile, AFreshFileIsMadeAtTheCurrentSchema)
{
    ASSERT_TRUE(store.open(path()));
    EXPECT_EQ(store.state(), ObjectStore::State::Writable);
    EXPECT_TRUE(store.canSave());
    EXPECT_TRUE(told.isEmpty());
    RawFile raw(path());
    EXPECT_EQ(raw.scalar(QStringLiteral("PRAGMA user_version")).toInt(), StoreSchema::kVersion);
}

TEST_F(StoreFile, AStoreOfTheFirstSchemaIsBroughtUpToDateWithItsRecords)
{
    writeFirstSchemaStore();
    ASSERT_TRUE(store.open(path()));
    EXPECT_TRUE(told.isEmpty());

    StoredObject* patient = store.fetch(QStringLiteral("Patient"))->value(0);
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(get(patient, "lastname").toString(), QStringLiteral("Müller"));
    EXPECT_EQ(get(patient, "birthday").toDate(), QDate(1961, 4, 12));
    const QList<StoredObject*> tests = members(patient, "stresstests");
    ASSERT_EQ(tests.size(), 1);
    EXPECT_EQ(get(tests[0], "folder").toString(), QStringLiteral("20240131-140509"));
    EXPECT_EQ(members(tests[0], "levels").size(), 2);
    EXPECT_EQ(get(linked(tests[0], "printBPResult"), "systolic").toFloat(), 180.0f);
    EXPECT_EQ(members(tests[0], "events").size(), 1);

    // New rows go on after the old ones, and the file says it has had every step.
    StoredObject* stage = store.insert(QStringLiteral("StressTestLevel"));
    test::link(stage, "stresstest", tests[0]);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(stage->rowId(), 3);
    RawFile raw(path());
    EXPECT_EQ(raw.scalar(QStringLiteral("PRAGMA user_version")).toInt(), StoreSchema::kVersion);
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")).toInt(),
              14);
}

QByteArray noDatabase()
{
    return QByteArray(4096, 'x');
}

QByteArray damagedHeader()
{
    return QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff');
}

QByteArray newerSchema()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("newer.sqlite"));
    {
        RawFile raw(file);
        raw.script(QStringLiteral("CREATE TABLE later (x);\nPRAGMA user_version = %1;\n").arg(StoreSchema::kVersion + 1));
    }
    return contents(file);
}

struct Unusable
{
    const char* what;
    QByteArray (*bytes)();
    const char* says;
    // Only a damaged file is one to move away.
    bool moveAway;
};

class StoreFileUnusable : public StoreFile, public ::testing::WithParamInterface<Unusable>
{
};

TEST_P(StoreFileUnusable, IsLeftAsItIsAndTheUserIsToldOnce)
{
    const QByteArray bytes = GetParam().bytes();
    write(bytes);
    EXPECT_FALSE(store.open(path()));
    EXPECT_EQ(store.state(), ObjectStore::State::Unavailable);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("Corvana.sqlite"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QString::fromLatin1(GetParam().says))) << told[0].toStdString();
    EXPECT_EQ(told[0].contains(QStringLiteral("moved away")), GetParam().moveAway) << told[0].toStdString();
    EXPECT_FALSE(store.fetch(QStringLiteral("Patient")).has_value());
    expectNothingSaved();
    expectNothingSaved();
    EXPECT_EQ(told.size(), 1) << "the user was told at the opening; refused saves do not say it again";
    store.close();
    EXPECT_EQ(contents(path()), bytes);
}

INSTANTIATE_TEST_SUITE_P(StoreFile, StoreFileUnusable,
                         ::testing::Values(Unusable{"no database", noDatabase, "damaged", true},
                                           Unusable{"damaged header", damagedHeader, "damaged", true},
                                           Unusable{"newer schema", newerSchema, "newer version", false}),
                         [](const auto& info) { return QString::fromLatin1(info.param.what).replace(u' ', u'_').toStdString(); });

TEST_F(StoreFile, AFolderWhereTheFileShouldBeIsReported)
{
    ASSERT_TRUE(QDir(docs.path()).mkdir(QStringLiteral("Corvana.sqlite")));
    EXPECT_FALSE(store.open(path()));
    EXPECT_EQ(store.state(), ObjectStore::State::Unavailable);
    EXPECT_EQ(told.size(), 1);
    expectNothingSaved();
}

// Makes the store file write-protected for this thread while the object lives. Root writes
// whatever a file's mode says, so as root the thread checks files as the user "nobody".
class WriteProtected
{
public:
    WriteProtected(const QString& folder, const QString& file)
        : folder_(folder)
        , file_(file)
    {
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // The folder stays open to all, so that SQLite can place its shared-memory file.
        QFile::setPermissions(folder_, QFileDevice::Permissions(0x7777));
        if (geteuid() == 0)
            setfsuid(kNobody);
    }
    ~WriteProtected()
    {
        if (geteuid() == 0)
            setfsuid(0);
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    WriteProtected(const WriteProtected&) = delete;
    WriteProtected& operator=(const WriteProtected&) = delete;

    bool holds() const
    {
        QFile probe(file_);
        return !probe.open(QIODevice::ReadWrite);
    }

private:
    static constexpr uid_t kNobody = 65534;
    QString folder_;
    QString file_;
};

TEST_F(StoreFile, AWriteProtectedFileIsReadButNeverWritten)
{
    storeOnePatient();
    const QByteArray before = contents(path());
    {
        WriteProtected guard(docs.path(), path());
        if (!guard.holds())
            GTEST_SKIP() << "this account writes into files whatever their modes";
        EXPECT_FALSE(store.open(path()));
        EXPECT_EQ(store.state(), ObjectStore::State::ReadOnly);
        EXPECT_EQ(told.size(), 1);
        const auto patients = store.fetch(QStringLiteral("Patient"));
        ASSERT_TRUE(patients.has_value());
        ASSERT_EQ(patients->size(), 1);
        EXPECT_EQ(get(patients->first(), "lastname").toString(), QStringLiteral("Meier"));
        set(patients->first(), "lastname", QStringLiteral("Changed"));
        expectNothingSaved();
        store.close();
    }
    EXPECT_EQ(contents(path()), before);
}

TEST_F(StoreFile, ASaveThatFailsIsToldOnceAndTheNextGoodSaveClearsIt)
{
    ASSERT_TRUE(store.open(path()));
    store.setBusyTimeoutMs(0);
    // A lock is no full disk: room kept for saving stays kept.
    int askedForRoom = 0;
    store.setRoomMaker([&] { return ++askedForRoom == 1; });
    StoredObject* pending = store.insert(QStringLiteral("Patient"));
    {
        // Another program holds the write lock.
        RawFile other(path());
        ASSERT_TRUE(QSqlQuery(other.db()).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        EXPECT_FALSE(store.save());
        EXPECT_FALSE(store.save());
        EXPECT_FALSE(store.canSave());
        EXPECT_EQ(told.size(), 1);
        EXPECT_EQ(askedForRoom, 0);
        EXPECT_EQ(pending->rowId(), 0);
        ASSERT_TRUE(QSqlQuery(other.db()).exec(QStringLiteral("ROLLBACK")));
    }
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(store.canSave());
    EXPECT_EQ(pending->rowId(), 1);
    RawFile raw(path());
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT count(*) FROM \"Patient\"")).toInt(), 1);
}

// A small disk of the test's own.
class StoreFileOnADisk : public StoreFile
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StoreFile::SetUp());
        if (!disk.mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here (it takes root)";
        folder = disk.path();
    }

    test::MountedTmpfs disk{1024};
};

// What the disk holds before it turns: no store, one of the current schema with the patient
// Meier, or one of the first schema with the patient Müller.
enum class Stored { Nothing, Current, FirstSchema };

// A disk that is full, read-only or lost its store: each is told apart, and only a damaged file
// is one to move away. A full disk refuses the store's first writes wherever they come: a new
// store's tables, the steps that bring an old store up to date, or the shared-memory file of a
// store that is up to date.
struct OnDisk
{
    const char* what;
    Stored stored;
    void (*turn)(test::MountedTmpfs& disk);
    ObjectStore::State state;
    const char* says;
};

class StoreFileOnDisk : public StoreFileOnADisk, public ::testing::WithParamInterface<OnDisk>
{
};

TEST_P(StoreFileOnDisk, IsToldForWhatItIsAndTheFileStaysWhole)
{
    const OnDisk& c = GetParam();
    if (c.stored == Stored::Current)
        storeOnePatient();
    else if (c.stored == Stored::FirstSchema)
        writeFirstSchemaStore();
    const QByteArray before = contents(path());
    c.turn(disk);

    EXPECT_FALSE(store.open(path()));
    EXPECT_EQ(store.state(), c.state);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QString::fromLatin1(c.says))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(path()))) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("damaged"))) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("moved away"))) << told[0].toStdString();
    if (c.state == ObjectStore::State::ReadOnly) {
        const auto patients = store.fetch(QStringLiteral("Patient"));
        ASSERT_TRUE(patients.has_value());
        ASSERT_EQ(patients->size(), 1);
        EXPECT_EQ(get(patients->first(), "lastname").toString(), QStringLiteral("Meier"));
    }
    expectNothingSaved();
    EXPECT_EQ(told.size(), 1);
    store.close();

    EXPECT_EQ(contents(path()), before);
    if (c.stored != Stored::Nothing) {
        ASSERT_TRUE(disk.setReadOnly(false));
        disk.makeRoom();
        RawFile raw(path());
        EXPECT_EQ(raw.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(raw.scalar(QStringLiteral("SELECT lastname FROM \"Patient\"")).toString(),
                  c.stored == Stored::Current ? QStringLiteral("Meier") : QStringLiteral("Müller"));
    }
}

void fillUp(test::MountedTmpfs& disk)
{
    ASSERT_TRUE(disk.fill());
}

void turnReadOnly(test::MountedTmpfs& disk)
{
    ASSERT_TRUE(disk.setReadOnly(true));
}

INSTANTIATE_TEST_SUITE_P(
    StoreFile, StoreFileOnDisk,
    ::testing::Values(OnDisk{"full", Stored::Current, fillUp, ObjectStore::State::Unavailable, "the disk is full"},
                      OnDisk{"full_without_store", Stored::Nothing, fillUp, ObjectStore::State::Unavailable,
                             "the disk is full"},
                      OnDisk{"full_at_the_first_schema", Stored::FirstSchema, fillUp, ObjectStore::State::Unavailable,
                             "the disk is full"},
                      OnDisk{"read_only", Stored::Current, turnReadOnly, ObjectStore::State::ReadOnly, "is read-only"},
                      OnDisk{"read_only_without_store", Stored::Nothing, turnReadOnly, ObjectStore::State::Unavailable,
                             "the file is missing"}),
    [](const auto& info) { return std::string(info.param.what); });

// A save the disk has no room for, once the store is open: the user is told that the disk is
// full, once, and the changes wait in memory. Room freed when the store asks for it takes the
// same save through; room the disk takes again at once is asked for again until none is left.
struct RefusedSave
{
    const char* what;
    // How many of the store's asks for room answer that room was freed, and whether it was (or
    // the disk took it again at once).
    int asksFreeing;
    bool freesTheDisk;
    // How often the store asked, and whether the save went through.
    int asked;
    bool saved;
};

class StoreFileFull : public StoreFileOnADisk, public ::testing::WithParamInterface<RefusedSave>
{
};

TEST_P(StoreFileFull, TellsTheDiskIsFullOrSavesInTheRoomFreed)
{
    const RefusedSave& c = GetParam();
    storeOnePatient();
    ASSERT_TRUE(store.open(path()));
    int asked = 0;
    store.setRoomMaker([&] {
        if (++asked > c.asksFreeing)
            return false;
        return c.freesTheDisk ? disk.makeRoom() : true;
    });
    ASSERT_TRUE(disk.fill());
    StoredObject* pending = store.insert(QStringLiteral("Patient"));
    set(pending, "lastname", QStringLiteral("Full"));
    // Rows enough to need pages the disk does not have.
    set(pending, "descrip", QString(64 * 1024, u'x'));

    EXPECT_EQ(store.save(), c.saved);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(store.canSave(), c.saved);
    if (c.saved) {
        EXPECT_TRUE(told.isEmpty());
    } else {
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QStringLiteral("the disk is full"))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(path()))) << told[0].toStdString();
        EXPECT_FALSE(told[0].contains(QStringLiteral("damaged"))) << told[0].toStdString();
        EXPECT_FALSE(store.save());
        EXPECT_EQ(told.size(), 1) << "told once, not at every refused save";
        disk.makeRoom();
        EXPECT_TRUE(store.save());
    }
    EXPECT_NE(pending->rowId(), 0);
    store.close();
    RawFile raw(path());
    EXPECT_EQ(raw.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT count(*) FROM \"Patient\" WHERE lastname = 'Full'")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(StoreFile, StoreFileFull,
                         ::testing::Values(RefusedSave{"without_room_to_free", 0, false, 1, false},
                                           RefusedSave{"with_room_freed", 1, true, 1, true},
                                           RefusedSave{"with_the_room_taken_again", 2, false, 3, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Overwrites one page among the patients' rows; the header page stays whole.
void damageAMiddlePage(const QString& path)
{
    constexpr qint64 kPage = 4096;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 pages = file.size() / kPage;
    ASSERT_GE(pages, 64) << "the store is too small to damage among its patients";
    // The patients' rows fill the file's later pages.
    ASSERT_TRUE(file.seek(pages * 3 / 4 * kPage));
    ASSERT_EQ(file.write(QByteArray(kPage, '\xa5')), kPage);
}

TEST_F(StoreFile, ADamagedPageIsFoundAtOpeningAndNothingIsWrittenToTheFile)
{
    ASSERT_TRUE(store.open(path()));
    for (int i = 0; i < 1000; ++i) {
        StoredObject* patient = store.insert(QStringLiteral("Patient"));
        set(patient, "lastname", QStringLiteral("Patient %1").arg(i));
        set(patient, "descrip", QString(200, QChar(u'a' + i % 26)));
    }
    ASSERT_TRUE(store.save());
    store.close();
    damageAMiddlePage(path());
    const QByteArray before = contents(path());

    EXPECT_FALSE(store.open(path()));
    EXPECT_EQ(store.state(), ObjectStore::State::ReadOnly);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(path()))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("damaged"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Nothing will be written to it"))) << told[0].toStdString();
    {
        // What cannot be read is logged in SQLite's own words.
        const test::LogWatch logged(QStringLiteral("malformed"));
        EXPECT_FALSE(store.fetch(QStringLiteral("Patient")).has_value());
        EXPECT_TRUE(logged.seen());
    }
    expectNothingSaved();
    EXPECT_EQ(told.size(), 1);
    store.close();
    EXPECT_EQ(contents(path()), before);
}

} // namespace
} // namespace corvana
