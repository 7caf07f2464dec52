#include "acquisition/sim/zkBPDemo.h"

#include "acquisition/sim/SimLog.h"

#include <QRandomGenerator>

#include <chrono>
#include <thread>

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

zkBPDemo::zkBPDemo()
    : state_(std::make_shared<State>())
{
}

zkBPDemo::~zkBPDemo()
{
    {
        std::scoped_lock lock(state_->mutex);
        state_->closing = true;
    }
    state_->wake.notify_all();
}

bool zkBPDemo::requestBloodPressureWithHandler(Handler handler)
{
    bool idle = false;
    if (!state_->isTesting.compare_exchange_strong(idle, true)) {
        qCInfo(lcSim, "BP is testing now.");
        return false;
    }
    std::thread([state = state_, handler = std::move(handler)] { measure(state, handler); }).detach();
    return true;
}

void zkBPDemo::measure(const std::shared_ptr<State>& state, const Handler& handler)
{
    QRandomGenerator* random = QRandomGenerator::global();
    const quint32 r1 = random->generate();
    const quint32 r2 = random->generate();
    const quint32 r3 = random->generate();
    const quint32 r4 = random->generate();
    const std::chrono::seconds delay(kMinDelaySeconds + r1 % kDelaySpreadSeconds);
    bool closing = false;
    {
        std::unique_lock lock(state->mutex);
        closing = state->wake.wait_for(lock, delay, [&state] { return state->closing; });
    }
    if (handler && !closing) {
        if (r2 % kFailureOneIn == 0)
            handler(false, 0, 0);
        else
            handler(true, kDiastolicBase + static_cast<int>(r3 % kDiastolicSpread),
                    kSystolicBase + static_cast<int>(r4 % kSystolicSpread));
    }
    state->isTesting = false;
}
