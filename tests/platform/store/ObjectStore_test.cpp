#include "platform/store/ObjectStore.h"

#include "platform/store/CorvanaModel.h"
#include "tests/platform/store/StoreTestSupport.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::get;
using test::link;
using test::linked;
using test::members;
using test::RawFile;
using test::set;

// A store of the program's model on a file in a temporary Documents folder, with plain records.
class Store : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::qtApp();
        ASSERT_TRUE(store.open(path()));
    }

    QString path() const { return docs.filePath(QStringLiteral("Corvana.sqlite")); }
    void reopen()
    {
        store.close();
        ASSERT_TRUE(store.open(path()));
    }
    StoredObject* patient(const QString& lastname)
    {
        StoredObject* made = store.insert(QStringLiteral("Patient"));
        set(made, "lastname", lastname);
        return made;
    }
    StoredObject* record(const char* entity, StoredObject* owner, const char* relation)
    {
        StoredObject* made = store.insert(QString::fromLatin1(entity));
        link(made, relation, owner);
        return made;
    }
    QList<StoredObject*> all(const char* entity) { return store.fetch(QString::fromLatin1(entity)).value(); }
    int rows(const QString& table)
    {
        RawFile raw(path());
        return raw.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt();
    }

    test::TempDocuments docs;
    ObjectStore store{CorvanaModel::model()};
};

TEST_F(Store, EveryEntityIsATableWithItsAttributesAndRelations)
{
    RawFile raw(path());
    for (const EntityDescription& entity : CorvanaModel::model().entities()) {
        QStringList expected{QStringLiteral("id")};
        for (const AttributeDescription& attribute : entity.attributes())
            expected.append(attribute.name);
        for (const ToOneDescription& relation : entity.toOnes()) {
            expected.append(relation.column());
            if (!relation.inverse.isEmpty())
                expected.append(relation.positionColumn());
        }
        QStringList found = raw.columns(entity.name());
        expected.sort();
        found.sort();
        EXPECT_EQ(found, expected) << entity.name().toStdString();
    }
    EXPECT_EQ(CorvanaModel::model().entities().size(), 16);
    EXPECT_EQ(raw.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

TEST_F(Store, OneRowIsOneObjectHoweverItIsReached)
{
    StoredObject* owner = patient(QStringLiteral("Keller"));
    record("StressTest", owner, "patient");
    ASSERT_TRUE(store.save());
    reopen();

    StoredObject* fetched = all("Patient").value(0);
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(all("Patient").value(0), fetched);
    EXPECT_EQ(store.objectWithKey(fetched->objectKey()), fetched);
    EXPECT_EQ(store.fetch(QStringLiteral("Patient"), QStringLiteral("lastname"), QStringLiteral("Keller"))->value(0),
              fetched);
    StoredObject* test = all("StressTest").value(0);
    EXPECT_EQ(linked(test, "patient"), fetched);
    EXPECT_EQ(members(fetched, "stresstests"), QList<StoredObject*>{test});
}

TEST_F(Store, KeysFindTheirRecordsAgainAfterARestart)
{
    StoredObject* test = record("StressTest", patient(QStringLiteral("Lang")), "patient");
    set(test, "name", QStringLiteral("Bruce"));
    const QString unsavedKey = test->objectKey();
    EXPECT_TRUE(unsavedKey.startsWith(QStringLiteral("/StressTest/t")));
    EXPECT_EQ(store.objectWithKey(unsavedKey), test);
    ASSERT_TRUE(store.save());
    const QString key = test->objectKey();
    EXPECT_EQ(key, QStringLiteral("/StressTest/p%1").arg(test->rowId()));
    reopen();

    StoredObject* again = store.objectWithKey(key);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(get(again, "name").toString(), QStringLiteral("Bruce"));
    EXPECT_EQ(store.objectWithKey(unsavedKey), nullptr);
    for (const char* unknown : {"", "/StressTest/p999", "/Nothing/p1", "StressTest/p1", "/StressTest/x1",
                                "/StressTest/p1/", "/StressTest/p-1"})
        EXPECT_EQ(store.objectWithKey(QString::fromLatin1(unknown)), nullptr) << unknown;
}

TEST_F(Store, WhatWasNeverSavedIsGoneAfterARestart)
{
    StoredObject* kept = patient(QStringLiteral("Kept"));
    ASSERT_TRUE(store.save());
    patient(QStringLiteral("Unsaved"));
    set(kept, "lastname", QStringLiteral("Changed"));
    EXPECT_TRUE(store.hasChanges());
    reopen();

    const QList<StoredObject*> patients = all("Patient");
    ASSERT_EQ(patients.size(), 1);
    EXPECT_EQ(get(patients[0], "lastname").toString(), QStringLiteral("Kept"));
}

TEST_F(Store, ADeletedIdNeverComesBack)
{
    for (const char* name : {"A", "B", "C"})
        patient(QString::fromLatin1(name));
    ASSERT_TRUE(store.save());
    StoredObject* last = all("Patient").value(2);
    const qint64 lastId = last->rowId();
    store.remove(last);
    ASSERT_TRUE(store.save());
    reopen();

    StoredObject* next = patient(QStringLiteral("D"));
    ASSERT_TRUE(store.save());
    EXPECT_GT(next->rowId(), lastId);
}

TEST_F(Store, OrderedListsKeepTheOrderOfAddingAndFollowAMove)
{
    StoredObject* first = record("StressTest", patient(QStringLiteral("P")), "patient");
    record("StressTest", linked(first, "patient"), "patient");
    QList<StoredObject*> stages;
    for (const char* name : {"a", "b", "c"}) {
        stages.append(store.insert(QStringLiteral("StressTestLevel")));
        set(stages.last(), "name", QString::fromLatin1(name));
    }
    for (int index : {1, 0, 2})
        link(stages[index], "stresstest", first);
    ASSERT_TRUE(store.save());
    reopen();

    auto names = [](const QList<StoredObject*>& list) {
        QStringList found;
        for (const StoredObject* member : list)
            found.append(get(member, "name").toString());
        return found;
    };
    QList<StoredObject*> tests = all("StressTest");
    ASSERT_EQ(tests.size(), 2);
    EXPECT_EQ(names(members(tests[0], "levels")), (QStringList{"b", "a", "c"}));
    link(members(tests[0], "levels").value(1), "stresstest", tests[1]);
    EXPECT_EQ(names(members(tests[0], "levels")), (QStringList{"b", "c"}));
    EXPECT_EQ(names(members(tests[1], "levels")), (QStringList{"a"}));
    ASSERT_TRUE(store.save());
    reopen();

    tests = all("StressTest");
    EXPECT_EQ(names(members(tests[0], "levels")), (QStringList{"b", "c"}));
    EXPECT_EQ(names(members(tests[1], "levels")), (QStringList{"a"}));
}

// What one test holds: two stages, every kind of event and result, and three pre-test levels
// with their analysis and ST reference.
void fillTest(ObjectStore& store, StoredObject* test)
{
    auto add = [&store](const char* entity) { return store.insert(QString::fromLatin1(entity)); };
    // A record that points back at its owner and, when held is given, is held by it.
    auto part = [&add](const char* entity, StoredObject* owner, const char* back, const char* held = nullptr) {
        StoredObject* made = add(entity);
        link(made, back, owner);
        if (held)
            link(owner, held, made);
        return made;
    };
    for (const char* entity : {"StressTestLevel", "StressTestLevel"})
        part(entity, test, "stresstest");
    for (const char* entity : {"STEvent", "STTopEvent", "ManualEvent", "BPResult", "BPEvent", "SpO2Event"})
        part(entity, test, "test");
    part("MaxHREvent", test, "test", "maxHREvent");
    for (const char* held : {"stResultMaximumSTDepression", "stResultMaximumDeltaSTDepression",
                             "stResultMaximumSTElevation", "stResultMaximumDeltaSTElevation", "stResultDownSTSlope",
                             "stResultUpSTSlope"})
        part("STStressResult", test, "test", held);
    link(test, "printBPResult", members(test, "bps").value(0));
    for (const char* held : {"staticECG", "warmup", "deepbreathing"}) {
        StoredObject* level = part("StaticLevel", test, "test", held);
        StoredObject* analysis = part("StaticAnalisysResult", level, "level", "result");
        for (const char* lead : {"all", "i", "ii", "iii", "aVR", "aVL", "aVF", "v1", "v2", "v3", "v4", "v5", "v6"})
            part("StaticAnalisysResultLead", analysis, "analisys", lead);
        StoredObject* reference = part("StaticSTResult", level, "level", "stresult");
        for (const char* lead : {"i", "ii", "iii", "aVR", "aVL", "aVF", "v1", "v2", "v3", "v4", "v5", "v6"})
            link(reference, lead, add("StaticSTResultLead"));
        link(level, "bpResult", add("BPResult"));
    }
}

const QStringList kTestParts = {"StressTest",        "StressTestLevel",      "STEvent",
                                "STTopEvent",        "ManualEvent",          "BPResult",
                                "BPEvent",           "SpO2Event",            "MaxHREvent",
                                "STStressResult",    "StaticLevel",          "StaticAnalisysResult",
                                "StaticAnalisysResultLead", "StaticSTResult", "StaticSTResultLead"};

struct Removal
{
    const char* what;
    int patientsLeft;
};

class StoreRemoval : public Store, public ::testing::WithParamInterface<Removal>
{
};

TEST_P(StoreRemoval, TakesEverythingThatBelongsToTheRecordFromMemoryAndFile)
{
    StoredObject* owner = patient(QStringLiteral("Owner"));
    fillTest(store, record("StressTest", owner, "patient"));
    StoredObject* other = record("StressTest", patient(QStringLiteral("Other")), "patient");
    fillTest(store, other);
    ASSERT_TRUE(store.save());
    reopen();

    QHash<QString, int> before;
    for (const QString& table : kTestParts)
        before.insert(table, rows(table));
    store.remove(all(GetParam().what).value(0));
    for (const QString& table : kTestParts)
        EXPECT_EQ(store.fetch(table)->size(), before[table] / 2) << table.toStdString();
    ASSERT_TRUE(store.save());

    EXPECT_EQ(rows(QStringLiteral("Patient")), GetParam().patientsLeft);
    for (const QString& table : kTestParts)
        EXPECT_EQ(rows(table), before[table] / 2) << table.toStdString();
    reopen();
    StoredObject* survivor = all("StressTest").value(0);
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(members(survivor, "levels").size(), 2);
    EXPECT_NE(linked(survivor, "maxHREvent"), nullptr);
    EXPECT_NE(linked(linked(survivor, "staticECG"), "result"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreRemoval, ::testing::Values(Removal{"StressTest", 2}, Removal{"Patient", 1}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Store, ARemovedRecordLeavesNoReferenceBehindLoadedOrNot)
{
    StoredObject* test = record("StressTest", patient(QStringLiteral("P")), "patient");
    StoredObject* pressure = record("BPResult", test, "test");
    link(test, "printBPResult", pressure);
    link(test, "printMaxBPResult", pressure);
    ASSERT_TRUE(store.save());
    reopen();

    // Only the pressure is loaded: the test that names it is still in the file alone.
    StoredObject* loaded = all("BPResult").value(0);
    store.remove(loaded);
    ASSERT_TRUE(store.save());
    RawFile raw(path());
    EXPECT_TRUE(raw.scalar(QStringLiteral("SELECT printBPResult_id FROM \"StressTest\"")).isNull());
    EXPECT_TRUE(raw.scalar(QStringLiteral("SELECT printMaxBPResult_id FROM \"StressTest\"")).isNull());
    StoredObject* again = all("StressTest").value(0);
    EXPECT_EQ(linked(again, "printBPResult"), nullptr);
    EXPECT_TRUE(members(again, "bps").isEmpty());
}

TEST_F(Store, QueriesSeeWhatIsNotSavedYet)
{
    StoredObject* saved = patient(QStringLiteral("Saved"));
    StoredObject* renamed = patient(QStringLiteral("Before"));
    ASSERT_TRUE(store.save());
    StoredObject* fresh = patient(QStringLiteral("Fresh"));
    set(renamed, "lastname", QStringLiteral("After"));
    store.remove(saved);

    EXPECT_EQ(all("Patient"), (QList<StoredObject*>{renamed, fresh}));
    auto named = [this](const char* lastname) {
        return *store.fetch(QStringLiteral("Patient"), QStringLiteral("lastname"), QString::fromLatin1(lastname));
    };
    EXPECT_TRUE(named("Before").isEmpty());
    EXPECT_EQ(named("After"), QList<StoredObject*>{renamed});
    EXPECT_EQ(named("Fresh"), QList<StoredObject*>{fresh});
    EXPECT_TRUE(named("Saved").isEmpty());
}

TEST_F(Store, SearchedValuesAreBoundSoQuotesAndWildcardsAreOnlyCharacters)
{
    const QStringList names = {"O'Brien", "100%", "a_b", "x\" OR \"1\"=\"1", "' OR '1'='1", "Robert'); DROP TABLE"};
    for (const QString& name : names)
        patient(name);
    ASSERT_TRUE(store.save());
    reopen();

    for (const QString& name : names) {
        const auto found = store.fetch(QStringLiteral("Patient"), QStringLiteral("lastname"), name);
        ASSERT_TRUE(found.has_value());
        ASSERT_EQ(found->size(), 1) << name.toStdString();
        EXPECT_EQ(get(found->first(), "lastname").toString(), name);
    }
    EXPECT_EQ(all("Patient").size(), names.size());
}

struct Value
{
    const char* entity;
    const char* attribute;
    QVariant value;
};

class StoreValues : public Store, public ::testing::WithParamInterface<Value>
{
};

TEST_P(StoreValues, ComeBackAsTheyWereWritten)
{
    StoredObject* made = store.insert(QString::fromLatin1(GetParam().entity));
    set(made, GetParam().attribute, GetParam().value);
    ASSERT_TRUE(store.save());
    reopen();

    const QVariant read = get(all(GetParam().entity).value(0), GetParam().attribute);
    EXPECT_EQ(read.isValid(), GetParam().value.isValid());
    EXPECT_EQ(read, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreValues,
    ::testing::Values(Value{"Patient", "lastname", QStringLiteral("Ñúñez-Žák 李")}, Value{"Patient", "lastname", QString("")},
                      Value{"Patient", "lastname", QVariant()}, Value{"Patient", "gender", qint64(2)},
                      Value{"Patient", "gender", QVariant()}, Value{"Patient", "weight", 72.35f},
                      Value{"Patient", "pacemaker", false}, Value{"Patient", "pacemaker", true},
                      Value{"Patient", "birthday", QDate(1961, 4, 12)},
                      Value{"Patient", "createdate", QDateTime::fromMSecsSinceEpoch(1706706309123)},
                      Value{"Patient", "faceimage", QByteArray("\x89PNG\0\x01\xff", 7)},
                      Value{"StressTestLevel", "duration_real", -1.0f}, Value{"StaticSTResultLead", "uv", qint64(-32768)}),
    [](const auto& info) { return std::string(info.param.entity) + '_' + info.param.attribute + '_' + std::to_string(info.index); });

} // namespace
} // namespace corvana
