#pragma once

#include "libs/stagora/BuiltInProtocols.h"
#include "tests/app/control/DemoExercise.h"

namespace corvana::test {

// A whole demo test of nine minutes as the demo patient walks it: the first three Bruce stages
// and three minutes of recovery, played from the demo's recordings faster than real time through
// the real record step, stage clock and completion.
class FullLengthDemo : public LiveParts
{
protected:
    static constexpr int kStages = 3;
    static constexpr int kExerciseSeconds = 3 * 180;
    static constexpr int kRecoverySeconds = 3 * 60;

    FullLengthDemo()
    {
        recordingDevice = 1;
        devices.reportsOrders = true;
        settings.thresholds.enableLead.fill(true);
        settings.thresholds.enableLead[kLeadAVR] = false;
        settings.thresholds.stElevation = settings.thresholds.stDepression = 0.1f;
        settings.thresholds.deltaSTElevation = settings.thresholds.deltaSTDepression = 0.1f;
    }

    static ProtocolElements firstRowsOf(const QString& name, ProtocolKind kind, int count)
    {
        for (const BuiltInProtocol& protocol : BuiltInProtocols::all()) {
            if (protocol.name == name && protocol.kind == kind && protocol.deviceType == DeviceType::Treadmill)
                return protocol.rows.mid(0, count);
        }
        ADD_FAILURE() << "no built-in protocol " << name.toStdString();
        return {};
    }

    static StressTestCreator::Protocol bruceNineMinutes()
    {
        StressTestCreator::Protocol protocol = shortProtocol();
        protocol.name = QStringLiteral("Bruce");
        protocol.loadKind = DeviceType::Treadmill;
        protocol.stress = firstRowsOf(QStringLiteral("Bruce"), ProtocolKind::Stress, kStages);
        protocol.defaultRecovery =
            firstRowsOf(BuiltInProtocols::kDefaultRecoveryName, ProtocolKind::Recovery, kRecoverySeconds / 60);
        return protocol;
    }

    // Run, then one second at a time until the protocol runs out and the test is completed; the
    // demo patient takes each stage's effort as the stage is commanded.
    StressTest* toReviewOnTheDemo()
    {
        DemoRecording resting(QStringLiteral("StaticECG.dat"));
        StressTest* test = toRestingStored(resting, bruceNineMinutes());
        if (!test)
            return nullptr;
        DemoExercise exercise;
        controller.runningStart();
        // One second of ECG a record step, as fast as the machine goes.
        controller.run().stopRecordTimer();
        const StressTestLevel* followed = nullptr;
        for (int second = 1; second <= kExerciseSeconds + kRecoverySeconds + 10
                             && controller.state().currentState() == MainScreenState::kExercise;
             ++second) {
            if (const StressTestLevel* stage = test->currentLevel(); stage && stage != followed) {
                exercise.follow(double(stage->METs()));
                followed = stage;
            }
            recordSecond(exercise);
        }
        EXPECT_EQ(controller.state().currentState(), MainScreenState::kReview);
        return test;
    }
};

} // namespace corvana::test
