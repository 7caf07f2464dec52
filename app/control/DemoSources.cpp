#include "app/control/DemoSources.h"

#include "acquisition/sim/zkBPDemo.h"
#include "acquisition/sim/zkECGDemo.h"
#include "app/control/ECGIntake.h"
#include "app/control/LiveSTAnalysis.h"
#include "app/control/LiveTestSettings.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"

namespace corvana {

DemoSources::DemoSources(zkECGDemo& ecg, zkBPDemo& bp, LiveTestSettings& settings)
    : ecg_(ecg)
    , bp_(bp)
    , settings_(settings)
    , spO2_([&settings] { return settings.randomSpO2(); })
{
}

void DemoSources::startDemoSingle(ECGIntake& intake, LiveSTAnalysis& st, const Handlers& handlers)
{
    // The handler is kept for the collection start; nothing is produced before it.
    spO2_.startWithHandler(handlers.spO2);
    spO2_.stop();

    const QString name = settings_.demoName();
    if (name != ecg_.demoName())
        ecg_.setDemoName(name);
    // Paused before it starts: the collection start continues it once the test is prepared.
    ecg_.staticECG_pause();
    ecg_.startECGDemoHandler(
        [this, &intake](const EcgBatch& batch, bool disconnected) {
            if (settings_.openDemo())
                intake.appendECG(batch, ecg_.rate(), disconnected);
        },
        [this, &st, heartRate = handlers.heartRate](int64_t beatsPerMinute) {
            if (!settings_.openDemo())
                return;
            st.setCurrentHR(beatsPerMinute);
            if (heartRate)
                heartRate(beatsPerMinute);
        });
}

void DemoSources::rest()
{
    ecg_.stopFollowingEffort();
    bp_.followStage(0, 0);
}

void DemoSources::followStage(const StressTestLevel& stage)
{
    // Stages skipped by a jump never ran: they add no pressure.
    int exercise = 0;
    int recovery = 0;
    if (const StressTest* test = stage.stresstest()) {
        for (const StressTestLevel* level : test->myLevels()) {
            const bool reached = level == &stage || level->duration_real() > 0.0f;
            if (level->isRecoveryLevel())
                recovery += reached ? 1 : 0;
            else
                exercise += reached ? 1 : 0;
            if (level == &stage)
                break;
        }
    }
    ecg_.followEffort(double(stage.METs()));
    bp_.followStage(exercise, recovery);
}

} // namespace corvana
