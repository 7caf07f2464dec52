/*
 * Exercises the protocol manager against database files, from seeding and saving to migration and
 * folders that refuse writes. Protocols and choices belong to a device type, and the manager works
 * on its current one, so several tests switch it between steps. Table-driven tests run their cases
 * in turn on one database and compare the state before and after a call, which shows that a
 * refused change leaves things as they were. The first fixture starts with an opened database; the
 * second lets a test prepare the file or its folder before the manager first opens it.
 */
#include "libs/stagora/ProtocolDBManager.h"

#include "tests/libs/stagora/StagoraTestSupport.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace corvana {
namespace {

using test::Answer;
using test::answerOf;
using test::copied;
using test::expectAnswer;
using test::stages;
using Result = ProtocolDBResult;

// The lists are compared with order included: built-in protocols come in this order, and saved
// ones follow in the order they were saved.
const QStringList kTreadmillBuiltIns = {"Bruce", "Modified Bruce", "Naughton", "Balke-Ware", "Cornell"};
const QStringList kErgometerBuiltIns = {"25 W / 2 min", "50 W / 3 min", "Ramp 20 W/min", "RampAuto"};

class ProtocolDatabase : public test::OpenedProtocolDatabase
{
protected:
    QString filePath() const { return docs.filePath(ProtocolDBManager::kFileName); }
    Answer save(const QString& name, const ProtocolElements& rows, ProtocolKind kind = ProtocolKind::Stress)
    {
        return answerOf([&](auto done) { return db.saveProtocol(name, rows, kind, done); });
    }
};

TEST_F(ProtocolDatabase, FirstOpenSeedsTheBuiltInProtocolsOfBothDevices)
{
    EXPECT_TRUE(QFile::exists(filePath()));
    for (DeviceType type : {DeviceType::Treadmill, DeviceType::Ergometer}) {
        db.setCurrentDeviceType(type);
        EXPECT_EQ(db.getProtocols(), type == DeviceType::Treadmill ? kTreadmillBuiltIns : kErgometerBuiltIns);
        EXPECT_EQ(db.getRecoveryProtocols(), QStringList{"Default"});
        EXPECT_EQ(db.getPretestProtocols(), QStringList{db.pretestTableName()});
        EXPECT_FALSE(db.getRecovery().isEmpty());
        const ProtocolElements pretest = db.getPretestData();
        ASSERT_EQ(pretest.size(), 3);
        // Pre-test rows carry their phase 0, 1 or 2 in pretestPost and have stage 0; the rows of a
        // stress protocol have -1 in pretestPost, which is checked below.
        for (int phase = 0; phase < 3; ++phase) {
            EXPECT_EQ(pretest[phase]->pretestPost, phase);
            EXPECT_EQ(pretest[phase]->stage, 0);
        }
        for (const QString& name : db.getProtocols()) {
            EXPECT_TRUE(db.isDefaultProtocol(name)) << name.toStdString();
            const ProtocolElements rows = db.getStressProtocolDataWithTableName(name);
            ASSERT_FALSE(rows.isEmpty()) << name.toStdString();
            EXPECT_EQ(rows.first()->deviceType, type);
            EXPECT_EQ(rows.first()->pretestPost, -1);
        }
    }
}

TEST_F(ProtocolDatabase, ReopeningSeedsNothingTwiceAndKeepsChanges)
{
    // The rows are reached through pointers, so a copy of the list alone would still point at the
    // same rows; copied() is used before a row is edited.
    ProtocolElements bruce = copied(db.getStressProtocolDataWithTableName("Bruce"));
    bruce.first()->BPFirst = 100;
    ASSERT_EQ(db.saveTable("Bruce", bruce), Result::Success);
    ASSERT_EQ(db.saveProtocol("Clinic walk", stages({{240, 3.2f, 2.5f}}), ProtocolKind::Stress), Result::Success);

    db.initDataBase();
    // Not initialised here, so its first read has to reach the file by itself. The existing
    // manager is initialised a second time, and neither may seed again or overwrite the changed
    // BPFirst.
    ProtocolDBManager second;
    for (ProtocolDBManager* opened : {&db, &second}) {
        EXPECT_EQ(opened->getProtocols(), kTreadmillBuiltIns + QStringList{"Clinic walk"});
        EXPECT_EQ(opened->getRecoveryProtocols(), QStringList{"Default"});
        EXPECT_EQ(opened->getPretestData().size(), 3);
        EXPECT_EQ(opened->getStressProtocolDataWithTableName("Bruce").first()->BPFirst, 100);
    }
}

// A name is taken across kinds: Default is a recovery, and still a stress protocol cannot have it.
// The limits are tried from both sides, with names of 100 and 101 characters, speeds of 29.9 and
// 30.0 and grades of 25.0 and 25.5.
TEST_F(ProtocolDatabase, SavingAProtocolAnswersByTheNameAndTheRows)
{
    // NaN compares false with every bound, so a check such as load > limit would let it through;
    // the rules have to refuse it all the same.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ProtocolElements valid = stages({{180, 5.0f, 10.0f}, {180, 6.0f, 12.0f}});
    const struct
    {
        const char* label;
        QString name;
        ProtocolElements rows;
        ProtocolKind kind;
        Result expected;
    } cases[] = {
        {"a new stress protocol", "Hill walk", valid, ProtocolKind::Stress, Result::Success},
        {"a new recovery protocol", "Slow down", stages({{120, 2.0f}}), ProtocolKind::Recovery, Result::Success},
        {"the longest name", QString(100, 'n'), valid, ProtocolKind::Stress, Result::Success},
        {"the device's limits", "Steep run", stages({{60, 29.9f, 25.0f}}), ProtocolKind::Stress, Result::Success},
        {"an empty name", "", valid, ProtocolKind::Stress, Result::NameInvalid},
        {"a blank name", " \t ", valid, ProtocolKind::Stress, Result::NameInvalid},
        {"an over-long name", QString(101, 'n'), valid, ProtocolKind::Stress, Result::NameInvalid},
        {"10,000 characters", QString(10000, 'x'), valid, ProtocolKind::Stress, Result::NameInvalid},
        {"a built-in's name", "Bruce", valid, ProtocolKind::Stress, Result::AlreadyExists},
        {"a recovery's name", "Default", valid, ProtocolKind::Stress, Result::AlreadyExists},
        {"no rows", "Nothing", {}, ProtocolKind::Stress, Result::NoProtocolData},
        {"a missing row", "Hole", ProtocolElements{nullptr}, ProtocolKind::Stress, Result::NoProtocolData},
        {"no duration", "Zero", stages({{0, 5.0f}}), ProtocolKind::Stress, Result::NoProtocolData},
        {"an emptied duration", "Dashes", stages({{-1, 5.0f}}), ProtocolKind::Stress, Result::NoProtocolData},
        {"an emptied time to target", "Late", stages({{60, 5.0f, 0.0f, -1}}), ProtocolKind::Stress,
         Result::NoProtocolData},
        {"a speed past the treadmill", "Sprint", stages({{60, 30.0f}}), ProtocolKind::Stress, Result::NoProtocolData},
        {"a negative speed", "Backwards", stages({{60, -0.1f}}), ProtocolKind::Stress, Result::NoProtocolData},
        {"a grade past the treadmill", "Wall", stages({{60, 5.0f, 25.5f}}), ProtocolKind::Stress,
         Result::NoProtocolData},
        {"a speed that is no number", "Typo", stages({{60, nan}}), ProtocolKind::Stress, Result::NoProtocolData},
        {"the pre-test kind", "Second pretest", valid, ProtocolKind::Pretest, Result::Failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const bool existed = db.isExistProtocol(c.name, DeviceType::Treadmill);
        expectAnswer(save(c.name, c.rows, c.kind), c.expected);
        EXPECT_EQ(db.isExistProtocol(c.name, DeviceType::Treadmill), existed || c.expected == Result::Success);
    }
    EXPECT_EQ(db.getProtocols(), (kTreadmillBuiltIns + QStringList{"Hill walk", QString(100, 'n'), "Steep run"}));
    EXPECT_EQ(db.getRecoveryProtocols(), (QStringList{"Default", "Slow down"}));
}

TEST_F(ProtocolDatabase, ErgometerLoadsAreCheckedAgainstTheErgometer)
{
    db.setCurrentDeviceType(DeviceType::Ergometer);
    // The ergometer limit lies between 999 and 1000, far above the 30 that the treadmill refuses,
    // so the check has to follow the current device.
    expectAnswer(save("Athlete", stages({{120, 999.0f}})), Result::Success);
    expectAnswer(save("Too strong", stages({{120, 1000.0f}})), Result::NoProtocolData);
    // The same name is free on the other device.
    EXPECT_FALSE(db.isExistProtocol("Athlete", DeviceType::Treadmill));
    db.setCurrentDeviceType(DeviceType::Treadmill);
    expectAnswer(save("Athlete", stages({{120, 12.0f}})), Result::Success);
}

TEST_F(ProtocolDatabase, SavedRowsReadBackInOrderForTheCurrentDevice)
{
    ASSERT_EQ(db.saveProtocol("Clinic walk", stages({{240, 3.2f, 2.5f, 20}, {180, 4.8f, 5.0f, 15}}),
                              ProtocolKind::Stress),
              Result::Success);
    const ProtocolElements rows = db.getStressProtocolDataWithTableName("Clinic walk");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]->stage, 2);
    EXPECT_EQ(rows[1]->second, 180);
    EXPECT_EQ(rows[1]->kmh_or_w, 4.8f);
    EXPECT_EQ(rows[1]->grade, 5.0f);
    EXPECT_EQ(rows[1]->toTarget, 15);
    EXPECT_EQ(rows[1]->BPFirst, 90);
    EXPECT_EQ(rows[1]->PrintRepeat, -1);
    // mph is not given above; it follows from the km/h, 4.8 / 1.609 = 2.98.
    EXPECT_NEAR(rows[1]->mph, 2.98f, 0.01f);
    EXPECT_EQ(rows[1]->deviceType, DeviceType::Treadmill);

    // The summary takes the highest load and grade over the stages and adds up their times: 240 +
    // 180 = 420.
    const ProtocolSummary summary = db.getProtocolSummaryWithName("Clinic walk");
    EXPECT_EQ(summary.maxLoad, 4.8f);
    EXPECT_EQ(summary.maxGrade, 5.0f);
    EXPECT_EQ(summary.totalSeconds, 420);
    EXPECT_EQ(summary.stageCount, 2);

    // For a device that lacks the name, the answer is an empty list and a summary without stages.
    db.setCurrentDeviceType(DeviceType::Ergometer);
    EXPECT_TRUE(db.getStressProtocolDataWithTableName("Clinic walk").isEmpty());
    EXPECT_EQ(db.getProtocolSummaryWithName("Clinic walk").stageCount, 0);
}

TEST_F(ProtocolDatabase, ReplacingRowsKeepsABuiltInProtocolsStages)
{
    ASSERT_EQ(db.saveProtocol("Clinic walk", stages({{240, 3.2f}}), ProtocolKind::Stress), Result::Success);
    using Change = std::function<void(ProtocolElements&)>;
    // The cases build on each other: after the second one Bruce has changed timings, and the
    // refused edits that follow must leave those in place. The refusals differ too: NameInvalid
    // when a built-in's stages would change or the name is unknown, NoProtocolData when the rows
    // break the rules.
    const struct
    {
        const char* label;
        QString name;
        Change change;
        Result expected;
    } cases[] = {
        {"a user's stages", "Clinic walk", [](auto& rows) { rows.append(stages({{120, 6.0f, 8.0f}})); },
         Result::Success},
        {"a built-in's timings", "Bruce",
         [](auto& rows) {
             // These three fields may change on a built-in protocol; duration, load, grade and the
             // number of stages may not, as the next cases show.
             rows[0]->toTarget = 30;
             rows[0]->BPFirst = 150;
             rows[0]->PrintRepeat = 60;
         },
         Result::Success},
        {"a built-in's duration", "Bruce", [](auto& rows) { rows[2]->second = 240; }, Result::NameInvalid},
        {"a built-in's speed", "Bruce", [](auto& rows) { rows[2]->kmh_or_w += 0.1f; }, Result::NameInvalid},
        {"a built-in's grade", "Bruce", [](auto& rows) { rows[2]->grade = 13.0f; }, Result::NameInvalid},
        {"a stage more", "Bruce", [](auto& rows) { rows.append(copied({rows.last()})); }, Result::NameInvalid},
        {"a stage less", "Bruce", [](auto& rows) { rows.removeLast(); }, Result::NameInvalid},
        {"the default recovery's loads", "Default", [](auto& rows) { rows[0]->kmh_or_w = 0.0f; },
         Result::NameInvalid},
        {"a stage without duration", "Clinic walk", [](auto& rows) { rows[0]->second = 0; },
         Result::NoProtocolData},
        {"a stage past an hour", "Clinic walk", [](auto& rows) { rows[0]->second = 60 * 60 + 1; },
         Result::NoProtocolData},
        {"no stages", "Clinic walk", [](auto& rows) { rows.clear(); }, Result::NoProtocolData},
        {"the pre-test phases", "Pretest",
         [](auto& rows) {
             // The pre-test comes with the database too, yet its durations and loads may be
             // changed. 180 s is the longest resting view, and 181 s is refused in the next case.
             rows[0]->second = 180;
             rows[0]->saving = 45;
             rows[2]->kmh_or_w = 3.0f;
         },
         Result::Success},
        {"a resting view past three minutes", "Pretest", [](auto& rows) { rows[0]->second = 181; },
         Result::NoProtocolData},
        {"two pre-test phases", "Pretest", [](auto& rows) { rows.removeLast(); }, Result::NoProtocolData},
        {"a name that is no protocol", "Nobody's", [](auto&) {}, Result::NameInvalid},
        {"a blank name", "  ", [](auto&) {}, Result::NameInvalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Finds the pre-test and the recovery by name as well. For an unknown or blank name there
        // are no rows, so before and after both have size 0.
        const ProtocolElements before = db.getStressProtocolDataWithTableName(c.name);
        // Copied rows keep before untouched by the change; sharing them would alter the expected
        // values of a refused case along with the input.
        ProtocolElements rows = copied(before);
        c.change(rows);
        expectAnswer(answerOf([&](auto done) { return db.saveTable(c.name, rows, done); }), c.expected);
        const ProtocolElements after = db.getStressProtocolDataWithTableName(c.name);
        const ProtocolElements& expected = c.expected == Result::Success ? rows : before;
        // The loop indexes both lists, so a difference in size has to stop the test here.
        ASSERT_EQ(after.size(), expected.size());
        for (int i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i]->second, expected[i]->second);
            EXPECT_EQ(after[i]->kmh_or_w, expected[i]->kmh_or_w);
            EXPECT_EQ(after[i]->grade, expected[i]->grade);
            EXPECT_EQ(after[i]->toTarget, expected[i]->toTarget);
            EXPECT_EQ(after[i]->saving, expected[i]->saving);
            EXPECT_EQ(after[i]->BPFirst, expected[i]->BPFirst);
            EXPECT_EQ(after[i]->PrintRepeat, expected[i]->PrintRepeat);
        }
    }
}

TEST_F(ProtocolDatabase, OnlyTheUsersOwnProtocolsCanBeDeleted)
{
    ASSERT_EQ(db.saveProtocol("Clinic walk", stages({{240, 3.2f}}), ProtocolKind::Stress), Result::Success);
    ASSERT_EQ(db.saveProtocol("Slow down", stages({{120, 2.0f}}), ProtocolKind::Recovery), Result::Success);
    // The two accepted deletions stand last, because the case that asks for Clinic walk as a
    // recovery needs it still to be there. That case shows that the kind must match as well as the
    // name.
    const struct
    {
        const char* label;
        QString name;
        ProtocolKind kind;
        Result expected;
    } cases[] = {
        {"a built-in stress protocol", "Bruce", ProtocolKind::Stress, Result::NameInvalid},
        {"the default recovery", "Default", ProtocolKind::Recovery, Result::NameInvalid},
        {"the pre-test phases", "Pretest", ProtocolKind::Pretest, Result::Failure},
        {"a stress protocol asked as recovery", "Clinic walk", ProtocolKind::Recovery, Result::NameInvalid},
        {"a name that is no protocol", "Nobody's", ProtocolKind::Stress, Result::NameInvalid},
        {"an empty name", "", ProtocolKind::Stress, Result::NameInvalid},
        {"a user's stress protocol", "Clinic walk", ProtocolKind::Stress, Result::Success},
        {"a user's recovery", "Slow down", ProtocolKind::Recovery, Result::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const bool existed = db.isExistProtocol(c.name, DeviceType::Treadmill);
        expectAnswer(answerOf([&](auto done) { return db.deleteProtocol(c.name, c.kind, done); }), c.expected);
        EXPECT_EQ(db.isExistProtocol(c.name, DeviceType::Treadmill), existed && c.expected != Result::Success);
    }
    EXPECT_EQ(db.getProtocols(), kTreadmillBuiltIns);
    EXPECT_EQ(db.getRecoveryProtocols(), QStringList{"Default"});
    EXPECT_EQ(db.getPretestData().size(), 3);
}

TEST_F(ProtocolDatabase, NamesAreStoredAsTypedWhateverTheirCharacters)
{
    // The names hold quotes, a statement separator, LIKE wildcards, placeholder marks and
    // characters beyond ASCII: text that could break or change a statement if it were pasted into
    // the SQL instead of being bound.
    const QStringList names = {
        "O'Brien's walk",
        "\"Quoted\" protocol",
        "Robert'); DROP TABLE protocol;--",
        "50% grade_",
        "a;b",
        "back\\slash",
        "[x] `y`",
        "步行方案",
        "?1 :name @p $v",
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(db.saveProtocol(name, stages({{120, 4.0f}}), ProtocolKind::Stress), Result::Success);
        EXPECT_TRUE(db.isExistProtocol(name, DeviceType::Treadmill));
        EXPECT_EQ(db.getStressProtocolDataWithTableName(name).size(), 1);
        // Choosing a protocol is a separate call that takes the name, so it is tried as well.
        // Entry 1 of the list is the stress protocol, between pre-test and recovery.
        db.setSelectedProtocol(name, ProtocolKind::Stress);
        EXPECT_EQ(db.getSelectedProtocols().at(1), name);
    }
    EXPECT_EQ(db.getProtocols(), kTreadmillBuiltIns + names);
    // Wildcards match only themselves.
    EXPECT_FALSE(db.isExistProtocol("50xx gradeX", DeviceType::Treadmill));
    // Here the wildcard is in the name asked for, and LIKE would find O'Brien's walk. In the check
    // before, it is in the stored name: 50% grade_ taken as a pattern matches 50xx gradeX.
    EXPECT_FALSE(db.isExistProtocol("O'Brien%", DeviceType::Treadmill));

    for (const QString& name : names)
        EXPECT_EQ(db.deleteProtocol(name, ProtocolKind::Stress), Result::Success) << name.toStdString();
    EXPECT_EQ(db.getProtocols(), kTreadmillBuiltIns);
    // Bruce still has its 7 stages, so the deletions did not reach into its rows.
    EXPECT_EQ(db.getStressProtocolDataWithTableName("Bruce").size(), 7);
}

TEST_F(ProtocolDatabase, TheChosenProtocolsAreKeptPerDevice)
{
    // With no choice made yet, the first built-in stress protocol of the device is the chosen one.
    EXPECT_EQ(db.getSelectedProtocols(), (QStringList{"Pretest", "Bruce", "Default"}));
    db.setCurrentDeviceType(DeviceType::Ergometer);
    EXPECT_EQ(db.getSelectedProtocols(), (QStringList{"Pretest", "25 W / 2 min", "Default"}));

    // Sets all three choices at once for the ergometer, which is current here; the treadmill's
    // must not follow.
    db.setSelectedPretest("Pretest", "RampAuto", "Default");
    db.setCurrentDeviceType(DeviceType::Treadmill);
    db.setSelectedProtocol("Naughton", ProtocolKind::Stress);
    // A blank or over-long name never becomes a choice.
    db.setSelectedProtocol(" ", ProtocolKind::Recovery);
    db.setSelectedProtocol(QString(10000, 'x'), ProtocolKind::Recovery);

    // Initialising again before reading shows that the choices outlast the opening they were made
    // in.
    db.initDataBase();
    EXPECT_EQ(db.getSelectedProtocols(), (QStringList{"Pretest", "Naughton", "Default"}));
    db.setCurrentDeviceType(DeviceType::Ergometer);
    EXPECT_EQ(db.getSelectedProtocols(), (QStringList{"Pretest", "RampAuto", "Default"}));
}

TEST_F(ProtocolDatabase, TwoOpensOfOneFileSeeEachOthersChanges)
{
    ProtocolDBManager other;
    // Both managers stay in use throughout, so a list of protocols remembered from an earlier read
    // would show up as a wrong answer below.
    other.initDataBase();
    EXPECT_EQ(other.getProtocols(), kTreadmillBuiltIns);

    ASSERT_EQ(db.saveProtocol("Clinic walk", stages({{240, 3.2f}}), ProtocolKind::Stress), Result::Success);
    EXPECT_TRUE(other.isExistProtocol("Clinic walk", DeviceType::Treadmill));
    EXPECT_EQ(other.saveProtocol("Clinic walk", stages({{60, 2.0f}}), ProtocolKind::Stress),
              Result::AlreadyExists);
    ASSERT_EQ(other.saveTable("Clinic walk", stages({{300, 3.0f}})), Result::Success);
    EXPECT_EQ(db.getStressProtocolDataWithTableName("Clinic walk").first()->second, 300);
    ASSERT_EQ(other.deleteProtocol("Clinic walk", ProtocolKind::Stress), Result::Success);
    EXPECT_EQ(db.getProtocols(), kTreadmillBuiltIns);
}

// A manager whose Documents folder a test prepares before the first open.
class ProtocolDatabaseFile : public ::testing::Test
{
protected:
    // Runs after docs and db have been constructed. The tests prepare their files later still, so
    // they depend on the manager's constructor leaving the file unopened.
    void SetUp() override { test::qtApp(); }

    QString filePath() const { return docs.filePath(ProtocolDBManager::kFileName); }
    // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
    // alike to the caller.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before db and so destroyed after it: the folder object outlives the manager that
    // works in it.
    test::TempDocuments docs;
    ProtocolDBManager db;
};

TEST_F(ProtocolDatabaseFile, AFileOfTheFirstSchemaIsMigratedWithItsProtocols)
{
    {
        test::RawDatabase old(filePath());
        const QString v1 = QString::fromUtf8(corvana::test::sourceDir()) + "/tests/libs/stagora/data/stagora-v1.sql";
        old.run(QString::fromUtf8(contents(v1)));
        // Also catches a script that could not be read: contents() would return nothing, and a new
        // SQLite file has user_version 0.
        ASSERT_EQ(old.userVersion(), 1);
    }
    db.initDataBase();

    // The other four built-in treadmill protocols are absent from the list: migration carries over
    // what the file holds and does not seed the rest.
    EXPECT_EQ(db.getProtocols(), (QStringList{"Bruce", "Clinic walk"}));
    EXPECT_FALSE(db.isDefaultProtocol("Clinic walk"));
    const ProtocolElements walk = db.getStressProtocolDataWithTableName("Clinic walk");
    ASSERT_EQ(walk.size(), 2);
    EXPECT_EQ(walk[1]->kmh_or_w, 4.0f);
    EXPECT_EQ(walk[1]->BPRepeat, 60);
    EXPECT_EQ(db.getSelectedProtocols(), (QStringList{"Pretest", "Bruce", "Default"}));
    db.setSelectedProtocol("Clinic walk", ProtocolKind::Stress);
    EXPECT_EQ(db.getSelectedProtocols().at(1), "Clinic walk");
    // Bruce keeps its standing as a built-in through the migration, so it still cannot be deleted.
    EXPECT_EQ(db.deleteProtocol("Bruce", ProtocolKind::Stress), Result::NameInvalid);
    EXPECT_EQ(test::RawDatabase(filePath()).userVersion(), 2);
}

TEST_F(ProtocolDatabaseFile, AFileOfANewerSchemaIsLeftAlone)
{
    test::RawDatabase(filePath()).run("CREATE TABLE future (x INTEGER);\nPRAGMA user_version = 99;\n");
    const QByteArray before = contents(filePath());

    // No initDataBase call comes first, so this read has to cope with the file by itself. The file
    // is at version 99 and has no protocol table, yet the built-ins are offered, while saving
    // fails.
    EXPECT_EQ(db.getProtocols(), kTreadmillBuiltIns);
    EXPECT_EQ(db.saveProtocol("Clinic walk", stages({{240, 3.2f}}), ProtocolKind::Stress), Result::Failure);
    EXPECT_EQ(contents(filePath()), before);
}

TEST_F(ProtocolDatabaseFile, AFileThatIsNoDatabaseIsKeptAsideAndReplaced)
{
    // 24 characters times 200 make 4800 bytes, more than the 100-byte header of an SQLite file and
    // without the text such a header begins with.
    const QByteArray garbage = QByteArray("not a protocol database\n").repeated(200);
    {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    db.initDataBase();

    EXPECT_EQ(db.getProtocols(), kTreadmillBuiltIns);
    EXPECT_EQ(db.saveProtocol("Clinic walk", stages({{240, 3.2f}}), ProtocolKind::Stress), Result::Success);
    // The pattern leaves the end of the name open, so the test depends on the prefix alone. The
    // old content must survive byte for byte in exactly one such file.
    const QStringList aside = QDir(docs.path()).entryList({ProtocolDBManager::kFileName + ".unreadable-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contents(docs.filePath(aside.first())), garbage);
}

TEST_F(ProtocolDatabaseFile, AReadOnlyFolderOffersTheBuiltInsAndRefusesChanges)
{
    test::ReadOnlyFolder readOnly(docs.path());
    // Removing write permission does not bind every account, for example root on Unix, and the
    // refusals below would then not occur.
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "this account writes into folders whatever their modes";
    db.initDataBase();

    EXPECT_EQ(db.getProtocols(), kTreadmillBuiltIns);
    EXPECT_EQ(db.getPretestData().size(), 3);
    EXPECT_FALSE(db.getRecovery().isEmpty());
    expectAnswer(answerOf([&](auto done) {
                     return db.saveProtocol("Clinic walk", stages({{240, 3.2f}}), ProtocolKind::Stress, done);
                 }),
                 Result::Failure);
    // Bruce is saved with its own unchanged rows, which keep to the rules for built-ins, so
    // Failure here points to the storage and not to the rows.
    expectAnswer(answerOf([&](auto done) { return db.saveTable("Bruce", db.getStressProtocolDataWithTableName("Bruce"), done); }),
                 Result::Failure);
    // The protocols offered above did not come from a file in this folder, since none was created.
    EXPECT_FALSE(QFile::exists(filePath()));
}

TEST_F(ProtocolDatabaseFile, AFolderTurnedReadOnlyKeepsWhatWasStored)
{
    db.initDataBase();
    ASSERT_EQ(db.saveProtocol("Clinic walk", stages({{240, 3.2f}}), ProtocolKind::Stress), Result::Success);
    {
        test::ReadOnlyFolder readOnly(docs.path());
        if (!readOnly.isReadOnly())
            GTEST_SKIP() << "this account writes into folders whatever their modes";
        // Opening again under the restriction has to go on using the stored file; falling back to
        // the built-ins alone would lose Clinic walk from view.
        db.initDataBase();
        EXPECT_EQ(db.getStressProtocolDataWithTableName("Clinic walk").size(), 1);
        EXPECT_EQ(db.saveProtocol("Hill walk", stages({{240, 4.0f}}), ProtocolKind::Stress), Result::Failure);
        EXPECT_EQ(db.deleteProtocol("Clinic walk", ProtocolKind::Stress), Result::Failure);
        EXPECT_EQ(db.saveTable("Clinic walk", stages({{60, 2.0f}})), Result::Failure);
    }
    db.initDataBase();
    // Hill walk is absent and Clinic walk still has its 240 s, so none of the three refused calls
    // left a trace.
    EXPECT_EQ(db.getProtocols(), kTreadmillBuiltIns + QStringList{"Clinic walk"});
    EXPECT_EQ(db.getStressProtocolDataWithTableName("Clinic walk").first()->second, 240);
}

} // namespace
} // namespace corvana
