#include "acquisition/sim/zkBPDemo.h"

#include "acquisition/sim/SimLog.h"

#include <condition_variable>
#include <thread>

namespace corvana {

namespace {

constexpr unsigned kMinDelaySeconds = 5;
constexpr unsigned kDelaySpreadSeconds = 5;
constexpr unsigned kFailureOneIn = 10;
constexpr int kDiastolicBase = 70;
constexpr unsigned kDiastolicSpread = 50;
constexpr int kSystolicBase = 130;
constexpr unsigned kSystolicSpread = 70;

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
    {
        std::scoped_lock lock(state.mutex);
        state.random.fillRange(r);
    }
    const std::chrono::seconds delay(kMinDelaySeconds + r[0] % kDelaySpreadSeconds);
    const bool waited = state.wait(delay, stop);
    if (handler && waited) {
        if (r[1] % kFailureOneIn == 0)
            handler(false, 0, 0);
        else
            handler(true, kDiastolicBase + static_cast<int>(r[2] % kDiastolicSpread),
                    kSystolicBase + static_cast<int>(r[3] % kSystolicSpread));
    }
    state.isTesting = false;
}

} // namespace corvana
