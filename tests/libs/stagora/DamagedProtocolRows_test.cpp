/*
 * Changes stored stages with raw SQL and checks that the protocol manager refuses to hand out the
 * result. Each damage case saves a sound three-stage protocol through the manager, alters it in
 * the file directly, and reads it again: the rows must come back empty, the summary zero, the
 * damage logged and the fault described. Further tests check the stage limit on rows in memory,
 * and that damage to some built-in protocols leaves others readable.
 */
#include "libs/stagora/ProtocolDBManager.h"
#include "libs/stagora/ProtocolRules.h"

#include "tests/libs/stagora/StagoraTestSupport.h"
#include "tests/support/LogWatch.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvana {
namespace {

using test::stages;

// A stored protocol whose rows another program (or a damaged disk) changed behind the
// manager's back, as the raw SQL in each case does.
struct Damage
{
    // Also becomes the last part of the test's name, where GoogleTest accepts letters, digits and
    // underscores but no spaces.
    const char* label;
    const char* sql;   // run on the file; :id is the protocol's id
    const char* fault; // what the user is told
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.label;
}

class DamagedProtocolRows : public test::OpenedProtocolDatabase, public ::testing::WithParamInterface<Damage>
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp returns from that function alone; this wrapper makes
        // it end the set-up here as well.
        ASSERT_NO_FATAL_FAILURE(OpenedProtocolDatabase::SetUp());
        ASSERT_EQ(db.saveProtocol("Clinic walk", stages({{60, 2.0f, 1.0f}, {120, 3.0f, 2.0f}, {180, 4.0f, 3.0f}}),
                                  ProtocolKind::Stress),
                  ProtocolDBResult::Success);
    }
    // Puts a subquery in place of :id, so a case need not know the key the database gave the
    // protocol. The text is replaced before SQLite sees it, so :id is no bound parameter here.
    void damage(const QString& sql)
    {
        test::RawDatabase raw(docs.filePath(ProtocolDBManager::kFileName));
        raw.run(QString(sql).replace(QStringLiteral(":id"),
                                     QStringLiteral("(SELECT id FROM protocol WHERE name = 'Clinic walk')")));
    }
};

TEST_P(DamagedProtocolRows, ReadAsAProtocolThatCannotBeRead)
{
    // Shows the protocol to be sound first; otherwise an empty result below could have another
    // cause than the damage.
    ASSERT_EQ(db.getStressProtocolDataWithTableName("Clinic walk").size(), 3);
    EXPECT_EQ(db.getProtocolFault(QStringLiteral("Clinic walk")), QString());
    damage(QString::fromLatin1(GetParam().sql));
    // Set up after the damage and before the read, because the read is what should log the
    // message.
    test::LogWatch log(QStringLiteral("break the stage rules"));
    EXPECT_TRUE(db.getStressProtocolDataWithTableName("Clinic walk").isEmpty());
    EXPECT_TRUE(log.seen()) << "the damage is logged";
    const ProtocolSummary summary = db.getProtocolSummaryWithName("Clinic walk");
    EXPECT_EQ(summary.stageCount, 0);
    EXPECT_EQ(summary.totalSeconds, 0);
    EXPECT_EQ(db.getProtocolFault(QStringLiteral("Clinic walk")), QString::fromLatin1(GetParam().fault));
}

// 101 stages of one second: one more than any protocol may have.
constexpr const char* kTooManyStages =
    "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
    "INSERT INTO stage (protocol_id, position, saving, seconds, load, grade, to_target, bp_first, bp_repeat, "
    "print_first, print_repeat) SELECT :id, i, 0, 1, 2.0, 0, 0, -1, -1, -1, -1 FROM n";

// Positions in the table count from 0 and the faults from 1, so position = 1 gives stage 2. An
// UPDATE without a position changes all three stages, and the first is the one reported. The
// too_many_stages insert counts i from 3 to 100, which adds 98 rows to the 3 saved ones.
INSTANTIATE_TEST_SUITE_P(
    Stagora, DamagedProtocolRows,
    ::testing::Values(Damage{"zero_seconds", "UPDATE stage SET seconds = 0 WHERE protocol_id = :id AND position = 1",
                             "bad duration in stage 2"},
                      Damage{"negative_seconds", "UPDATE stage SET seconds = -60 WHERE protocol_id = :id",
                             "bad duration in stage 1"},
                      Damage{"largest_integer_seconds",
                             "UPDATE stage SET seconds = 9223372036854775807 WHERE protocol_id = :id",
                             "bad duration in stage 1"},
                      // 2^32 + 60 would read as a sound 60 s once cut to 32 bits.
                      Damage{"seconds_beyond_int", "UPDATE stage SET seconds = 4294967356 WHERE protocol_id = :id",
                             "bad duration in stage 1"},
                      Damage{"huge_load", "UPDATE stage SET load = 1e308 WHERE protocol_id = :id AND position = 2",
                             "bad load in stage 3"},
                      Damage{"negative_load", "UPDATE stage SET load = -3 WHERE protocol_id = :id",
                             "bad load in stage 1"},
                      Damage{"grade_above_the_treadmill", "UPDATE stage SET grade = 80 WHERE protocol_id = :id",
                             "bad load in stage 1"},
                      Damage{"negative_time_to_target", "UPDATE stage SET to_target = -5 WHERE protocol_id = :id",
                             "negative time to target in stage 1"},
                      Damage{"too_many_stages", kTooManyStages, "more than 100 stages"},
                      Damage{"no_stages", "DELETE FROM stage WHERE protocol_id = :id", "no stages"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ProtocolStageCount, TheEditorsRulesCapTheStages)
{
    ProtocolElements rows;
    for (int i = 0; i < ProtocolRules::kMaxStageCount; ++i)
        rows += stages({{60, 2.0f}});
    // Exactly kMaxStageCount stages pass; the one added next tips the same list over the limit.
    EXPECT_TRUE(ProtocolRules::areValidRows(rows, ProtocolKind::Stress, DeviceType::Treadmill));
    rows += stages({{60, 2.0f}});
    EXPECT_FALSE(ProtocolRules::areValidRows(rows, ProtocolKind::Stress, DeviceType::Treadmill));
}

class DamagedBuiltIns : public test::OpenedProtocolDatabase
{
};

TEST_F(DamagedBuiltIns, AreNotUsedEitherAndTheSoundOnesStillRead)
{
    {
        // Pretest exists for both devices, so the device_type condition keeps the damage to one of
        // them.
        test::RawDatabase raw(docs.filePath(ProtocolDBManager::kFileName));
        raw.run(QStringLiteral("UPDATE stage SET seconds = 0 WHERE protocol_id IN "
                               "(SELECT id FROM protocol WHERE name IN ('Bruce', 'Pretest') AND device_type = 1)"));
    }
    EXPECT_TRUE(db.getStressProtocolDataWithTableName("Bruce").isEmpty());
    EXPECT_TRUE(db.getPretestData().isEmpty());
    EXPECT_FALSE(db.getStressProtocolDataWithTableName("Cornell").isEmpty());
    EXPECT_FALSE(db.getRecovery().isEmpty());
}

} // namespace
} // namespace corvana
