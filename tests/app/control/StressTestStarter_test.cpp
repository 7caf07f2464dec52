#include "app/control/StressTestStarter.h"

#include "tests/app/control/ControllerParts.h"

#include "app/settings/SettingsStore.h"
#include "libs/stagora/ProtocolDBManager.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace corvana {
namespace {

std::shared_ptr<ZKStressProtocolElement> row(int saving, int second)
{
    auto element = std::make_shared<ZKStressProtocolElement>();
    element->saving = saving;
    element->second = second;
    return element;
}

class Start : public test::Records, public test::ControllerParts
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        protocol.name = QStringLiteral("Bruce");
        protocol.loadKind = DeviceType::Ergometer;
        protocol.pretest = {row(30, 60), row(30, 60), row(30, 60)};
        protocol.stress = {row(0, 120)};
        protocol.defaultRecovery = {row(0, 60)};
        patient = readyPatient();
        state.systemInitOrHomeState();
        starter.newSchemeWithPatient(patient);
    }
    StressTest* start(StressTestCreator::Ramp ramp = {})
    {
        return starter.staticStartWithPatient(patient, protocol, {}, ramp);
    }

    StressTestCreator::Protocol protocol;
    Patient* patient = nullptr;
};

TEST_F(Start, PreparedTestHoldsTheScreenAwake)
{
    EXPECT_EQ(state.currentState(), MainScreenState::kPrepared);
    EXPECT_TRUE(state.screenHeldAwake());
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("start row")));
}

TEST_F(Start, StartMakesTheTestAndBeginsTheRestingECG)
{
    StressTest* test = start();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(state.currentState(), MainScreenState::kResting);
    EXPECT_EQ(collector.availableSeconds(), 30.0f);
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("bind")));
    EXPECT_EQ(screen.steps.last(), QStringLiteral("arm")) << "the resting level's timers";
    EXPECT_EQ(patient->myStressTests().size(), 1);
}

TEST_F(Start, RefusedStartStaysPreparedWithItsAlert)
{
    struct Case
    {
        const char* what;
        std::function<void(Patient*, StressTestCreator::Protocol&)> spoil;
        QString title;
        QString message;
    } cases[] = {
        {"incomplete patient", [](Patient* p, StressTestCreator::Protocol&) { p->height = 0.0f; },
         StressTestStarter::kIncompleteTitle, StressTestStarter::kIncompleteMessage},
        {"resting viewed too long", [](Patient*, StressTestCreator::Protocol& t) { t.pretest[0] = row(30, 181); },
         StressTestStarter::kViewingTitle, StressTestStarter::kViewingMessage},
        // Without one the test would go straight into recovery.
        {"no exercise stage",
         [](Patient*, StressTestCreator::Protocol& t) {
             t.stress = {row(0, 0)};
             t.fault = QStringLiteral("Damaged protocol: bad duration in stage 1");
         },
         StressTestStarter::kUnusableProtocolTitle, QStringLiteral("Damaged protocol: bad duration in stage 1")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(patient, protocol);
        screen.steps.clear();
        EXPECT_EQ(start(), nullptr);
        EXPECT_EQ(state.currentState(), MainScreenState::kPrepared);
        EXPECT_EQ(screen.steps, QStringList{QStringLiteral("alert %1: %2").arg(c.title, c.message)});
        EXPECT_TRUE(patient->myStressTests().isEmpty());
        patient->height = 168.0f;
        protocol.pretest[0] = row(30, 60);
        protocol.stress = {row(0, 120)};
    }
}

TEST_F(Start, RampProtocolAsksFirstAndKeepsTheAnswer)
{
    protocol.name = StressTestCreator::kRampAutoName;
    EXPECT_EQ(start(), nullptr);
    EXPECT_EQ(screen.steps.last(), QStringLiteral("ask ramp"));
    EXPECT_EQ(state.currentState(), MainScreenState::kPrepared);

    QSettings defaults(docs.path() + QStringLiteral("/defaults.ini"), QSettings::IniFormat);
    StressTest* test = starter.rampAnswered(patient, protocol, {}, defaults, 150.0f, 8);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->myLevels().first()->duration(), 480.0f);
    EXPECT_EQ(test->myLevels().first()->targetPower(), 150.0f);
    EXPECT_EQ(defaults.value(StressTestStarter::kRampPowerKey).toFloat(), 150.0f);
    EXPECT_EQ(defaults.value(StressTestStarter::kRampDurationKey).toInt(), 8);
}

TEST_F(Start, ZeroRampOnAnotherProtocolStartsAtOnce)
{
    EXPECT_NE(start(), nullptr);
    EXPECT_FALSE(screen.steps.contains(QStringLiteral("ask ramp")));
}

TEST_F(Start, TablesComeFromTheDatabaseWithTheRecoveryNamedForTheDevice)
{
    ProtocolDBManager database;
    database.initDataBase();
    database.setCurrentDeviceType(DeviceType::Treadmill);
    SettingsStore settings(docs.path() + QStringLiteral("/settings.plist"), {});
    const QString treadmillKey = StressTestCreator::recoveryKeyFor(1);
    EXPECT_EQ(treadmillKey, QStringLiteral("settings_protocol_recovery_Treadmill"));
    EXPECT_EQ(StressTestCreator::recoveryKeyFor(2), QStringLiteral("settings_protocol_recovery_Ergometer"));

    const StressTestCreator::Protocol unnamed = StressTestStarter::protocolFrom(database, "Bruce", settings, 1);
    EXPECT_EQ(unnamed.pretest.size(), 3);
    EXPECT_FALSE(unnamed.stress.isEmpty());
    EXPECT_FALSE(unnamed.recoveryName.has_value());
    EXPECT_EQ(unnamed.defaultRecovery.size(), database.getRecovery().size());

    EXPECT_TRUE(unnamed.fault.isEmpty());
    EXPECT_EQ(StressTestStarter::protocolFrom(database, "Nowhere", settings, 1).fault,
              QStringLiteral("Protocol Nowhere not found"));

    settings.setValue(treadmillKey, QStringLiteral("Gone"));
    const StressTestCreator::Protocol missing = StressTestStarter::protocolFrom(database, "Bruce", settings, 1);
    EXPECT_EQ(missing.recoveryName, QStringLiteral("Gone"));
    EXPECT_FALSE(missing.defaultRecovery.isEmpty()) << "a missing recovery falls back to the default";

    StressTest* test = starter.staticStartWithPatient(patient, missing, {}, {});
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->nameRecovery(), QStringLiteral("Gone"));
    EXPECT_EQ(test->myLevels().first()->name(), QStringLiteral("Stress 1"));
    EXPECT_TRUE(test->myLevels().last()->isRecoveryLevel());
}

} // namespace
} // namespace corvana
