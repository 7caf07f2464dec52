#include "acquisition/sim/zkBPDemo.h"

#include "acquisition/sim/SimLog.h"

#include <QRandomGenerator>

#include <chrono>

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

zkBPDemo::~zkBPDemo()
{
    {
        std::scoped_lock lock(closeMutex_);
        closing_ = true;
    }
    closeWake_.notify_all();
    std::scoped_lock lock(threadMutex_);
    if (measurement_.joinable())
        measurement_.join();
}

bool zkBPDemo::requestBloodPressureWithHandler(Handler handler)
{
    bool idle = false;
    if (!isTesting_.compare_exchange_strong(idle, true)) {
        qCInfo(lcSim, "BP is testing now.");
        return false;
    }
    std::scoped_lock lock(threadMutex_);
    // The previous measurement has cleared its flag, so it is at its very end.
    if (measurement_.joinable())
        measurement_.join();
    measurement_ = std::thread(&zkBPDemo::measure, this, std::move(handler));
    return true;
}

void zkBPDemo::measure(Handler handler)
{
    QRandomGenerator* random = QRandomGenerator::global();
    const quint32 r1 = random->generate();
    const quint32 r2 = random->generate();
    const quint32 r3 = random->generate();
    const quint32 r4 = random->generate();
    const std::chrono::seconds delay(kMinDelaySeconds + r1 % kDelaySpreadSeconds);
    bool closing = false;
    {
        std::unique_lock lock(closeMutex_);
        closing = closeWake_.wait_for(lock, delay, [this] { return closing_; });
    }
    if (handler && !closing) {
        if (r2 % kFailureOneIn == 0)
            handler(false, 0, 0);
        else
            handler(true, kDiastolicBase + static_cast<int>(r3 % kDiastolicSpread),
                    kSystolicBase + static_cast<int>(r4 % kSystolicSpread));
    }
    isTesting_ = false;
}
