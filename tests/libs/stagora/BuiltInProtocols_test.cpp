/*
 * Checks what the protocols of a fresh database contain, against a table of expected totals and
 * against the rules that protocol rows must pass. The manager holds a current device type, and
 * lists, summaries and rows are looked up for it, so the tests set the device before they read.
 * The first test compares totals by name, the second walks through the rows of both devices, and
 * the third looks at how recoveries, pre-tests and the ergometer ramp develop.
 */
#include "libs/stagora/ProtocolDBManager.h"
#include "libs/stagora/ProtocolRules.h"

#include "tests/libs/stagora/StagoraTestSupport.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

// The built-in protocols as a new database offers them.
class BuiltInProtocolsTest : public test::OpenedProtocolDatabase
{
};

TEST_F(BuiltInProtocolsTest, StressProtocolsFollowTheirPublishedStages)
{
    // Speeds are the published mph in tenths of a km/h.
    const struct
    {
        DeviceType type;
        const char* name;
        // Filled in the order highest load, highest grade, total seconds, stage count: Bruce has 7
        // stages in 21 * 60 = 1260 s, 3 minutes a stage on average.
        ProtocolSummary summary;
    } cases[] = {
        {DeviceType::Treadmill, "Bruce", {9.7f, 22.0f, 21 * 60, 7}},
        {DeviceType::Treadmill, "Modified Bruce", {9.7f, 22.0f, 27 * 60, 9}},
        {DeviceType::Treadmill, "Naughton", {4.8f, 22.5f, 24 * 60, 12}},
        {DeviceType::Treadmill, "Balke-Ware", {5.3f, 25.0f, 25 * 60, 25}},
        {DeviceType::Treadmill, "Cornell", {9.7f, 22.0f, 30 * 60, 15}},
        {DeviceType::Ergometer, "25 W / 2 min", {300.0f, 0.0f, 24 * 60, 12}},
        {DeviceType::Ergometer, "50 W / 3 min", {400.0f, 0.0f, 24 * 60, 8}},
        {DeviceType::Ergometer, "Ramp 20 W/min", {300.0f, 0.0f, 15 * 60, 15}},
        {DeviceType::Ergometer, "RampAuto", {0.0f, 0.0f, 10 * 60, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.setCurrentDeviceType(c.type);
        const ProtocolSummary summary = db.getProtocolSummaryWithName(c.name);
        EXPECT_FLOAT_EQ(summary.maxLoad, c.summary.maxLoad);
        EXPECT_FLOAT_EQ(summary.maxGrade, c.summary.maxGrade);
        EXPECT_EQ(summary.totalSeconds, c.summary.totalSeconds);
        EXPECT_EQ(summary.stageCount, c.summary.stageCount);
    }
    // The table ends with ergometer entries, so the treadmill has to be chosen again before Bruce
    // can be found.
    db.setCurrentDeviceType(DeviceType::Treadmill);
    const ProtocolElements bruce = db.getStressProtocolDataWithTableName("Bruce");
    EXPECT_FLOAT_EQ(bruce[0]->kmh_or_w, 2.7f); // 1.7 mph
    EXPECT_FLOAT_EQ(bruce[0]->grade, 10.0f);
    EXPECT_FLOAT_EQ(bruce[2]->kmh_or_w, 5.5f); // 3.4 mph
    // The load is held to a tenth of a km/h, and 5.5 / 1.609 gives 3.42 mph, hence the tolerance.
    EXPECT_NEAR(bruce[2]->mph, 3.4f, 0.05f);
}

TEST_F(BuiltInProtocolsTest, EveryBuiltInRowCanBeRunAndItsTimingsFallInsideItsStage)
{
    for (DeviceType type : {DeviceType::Treadmill, DeviceType::Ergometer}) {
        db.setCurrentDeviceType(type);
        EXPECT_TRUE(ProtocolRules::areValidRows(db.getPretestData(), ProtocolKind::Pretest, type));
        for (ProtocolKind kind : {ProtocolKind::Stress, ProtocolKind::Recovery}) {
            const QStringList names = kind == ProtocolKind::Stress ? db.getProtocols() : db.getRecoveryProtocols();
            for (const QString& name : names) {
                SCOPED_TRACE(name.toStdString());
                const ProtocolElements rows = db.getStressProtocolDataWithTableName(name);
                EXPECT_TRUE(ProtocolRules::areValidRows(rows, kind, type));
                for (const auto& row : rows) {
                    // A timing of -1 passes too; these bounds catch timings that lie beyond the
                    // end of the stage.
                    EXPECT_LE(row->BPFirst, row->second);
                    EXPECT_LE(row->PrintFirst, row->second);
                    EXPECT_LE(row->toTarget, row->second);
                }
            }
        }
    }
}

TEST_F(BuiltInProtocolsTest, RecoveryEndsAtRestAndTheRampMovesAllTheTime)
{
    for (DeviceType type : {DeviceType::Treadmill, DeviceType::Ergometer}) {
        db.setCurrentDeviceType(type);
        const ProtocolElements recovery = db.getRecovery();
        ASSERT_FALSE(recovery.isEmpty());
        EXPECT_GT(recovery.first()->kmh_or_w, 0.0f);
        EXPECT_EQ(recovery.last()->kmh_or_w, 0.0f);
        EXPECT_GT(db.getPretestData().at(2)->kmh_or_w, 0.0f); // warm-up load
    }
    // In a ramp the time to reach the target equals the whole stage, so no part of it is held at a
    // steady load.
    db.setCurrentDeviceType(DeviceType::Ergometer);
    for (const auto& row : db.getStressProtocolDataWithTableName("Ramp 20 W/min"))
        EXPECT_EQ(row->toTarget, row->second);
}

} // namespace
} // namespace corvana
