#include "acquisition/sim/zkBPDemo.h"

#include "acquisition/sim/SimLog.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace corvana {

namespace {

constexpr unsigned kMinDelaySeconds = 5;
constexpr unsigned kDelaySpreadSeconds = 5;
constexpr unsigned kFailureOneIn = 10;
constexpr int kRestSystolic = 130;
constexpr int kRestDiastolic = 80;
constexpr int kSystolicPerStage = 9;
constexpr int kDiastolicPerStage = -1;
constexpr int kLowestExerciseDiastolic = 74;
constexpr int kSystolicFallPerRecoveryStage = 12;
constexpr int kDiastolicRisePerRecoveryStage = 2;
// Scatter of a reading: systolic -4..+4, diastolic -3..+3 mmHg.
constexpr unsigned kSystolicScatter = 9;
constexpr unsigned kDiastolicScatter = 7;

struct Pressure
{
    int systolic;
    int diastolic;
};

// The patient's pressure without scatter.
Pressure pressureAt(int exerciseStage, int recoveryStage)
{
    const int peakSystolic = kRestSystolic + kSystolicPerStage * exerciseStage;
    const int peakDiastolic = std::max(kLowestExerciseDiastolic, kRestDiastolic + kDiastolicPerStage * exerciseStage);
    return {std::max(kRestSystolic, peakSystolic - kSystolicFallPerRecoveryStage * recoveryStage),
            std::min(kRestDiastolic, peakDiastolic + kDiastolicRisePerRecoveryStage * recoveryStage)};
}

int scattered(int value, quint32 random, unsigned spread)
{
    return value + static_cast<int>(random % spread) - static_cast<int>(spread / 2);
}

} // namespace

zkBPDemo& zkBPDemo::defaultBP()
{
    static zkBPDemo instance;
    return instance;
}

zkBPDemo::State::State(quint32 seed, Wait wait)
    : wait(std::move(wait))
    , random(seed)
{
}

zkBPDemo::zkBPDemo()
    : zkBPDemo(QRandomGenerator::global()->generate(), &zkBPDemo::waitRealTime)
{
}

zkBPDemo::zkBPDemo(quint32 seed, Wait wait)
    : state_(std::make_shared<State>(seed, std::move(wait)))
{
}

zkBPDemo::~zkBPDemo()
{
    stop_.request_stop();
}

bool zkBPDemo::waitRealTime(std::chrono::milliseconds delay, std::stop_token stop)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, delay, [] { return false; });
    return !stop.stop_requested();
}

void zkBPDemo::followStage(int exerciseStage, int recoveryStage)
{
    std::scoped_lock lock(state_->mutex);
    state_->exerciseStage = std::max(0, exerciseStage);
    state_->recoveryStage = std::max(0, recoveryStage);
}

bool zkBPDemo::requestBloodPressureWithHandler(Handler handler)
{
    bool idle = false;
    if (!state_->isTesting.compare_exchange_strong(idle, true)) {
        qCInfo(lcSim, "BP is testing now.");
        return false;
    }
    std::thread([state = state_, handler = std::move(handler), stop = stop_.get_token()] {
        measure(*state, handler, stop);
    }).detach();
    return true;
}

void zkBPDemo::measure(State& state, const Handler& handler, std::stop_token stop)
{
    quint32 r[4];
    Pressure pressure{};
    {
        std::scoped_lock lock(state.mutex);
        state.random.fillRange(r);
        pressure = pressureAt(state.exerciseStage, state.recoveryStage);
    }
    const std::chrono::seconds delay(kMinDelaySeconds + r[0] % kDelaySpreadSeconds);
    const bool waited = state.wait(delay, stop);
    if (handler && waited) {
        if (r[1] % kFailureOneIn == 0)
            handler(false, 0, 0);
        else
            handler(true, scattered(pressure.diastolic, r[2], kDiastolicScatter),
                    scattered(pressure.systolic, r[3], kSystolicScatter));
    }
    state.isTesting = false;
}

} // namespace corvana
