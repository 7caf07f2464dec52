#include "app/control/DemoSources.h"

#include "acquisition/sim/zkECGDemo.h"
#include "app/control/ECGIntake.h"
#include "app/control/LiveSTAnalysis.h"
#include "app/control/LiveTestSettings.h"

namespace corvana {

DemoSources::DemoSources(zkECGDemo& ecg, LiveTestSettings& settings)
    : ecg_(ecg)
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

} // namespace corvana
