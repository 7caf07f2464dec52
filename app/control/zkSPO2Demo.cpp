#include "app/control/zkSPO2Demo.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

namespace corvana {

zkSPO2Demo::zkSPO2Demo(ValueSource values)
    : values_(std::move(values))
{
}

zkSPO2Demo::~zkSPO2Demo()
{
    stop();
    joinProducer();
}

bool zkSPO2Demo::startWithHandler(Handler handler)
{
    if (isRunning_)
        return false;
    joinProducer();
    isRunning_ = true;
    lastHandler_ = handler;
    producer_ = std::thread(&zkSPO2Demo::produce, this, std::move(handler));
    return true;
}

bool zkSPO2Demo::stop()
{
    {
        std::scoped_lock lock(wakeMutex_);
        isRunning_ = false;
    }
    wake_.notify_all();
    return true;
}

void zkSPO2Demo::collect_start()
{
    if (lastHandler_)
        startWithHandler(lastHandler_);
}

void zkSPO2Demo::joinProducer()
{
    if (producer_.joinable())
        producer_.join();
}

void zkSPO2Demo::produce(Handler handler)
{
    while (isRunning_) {
        const auto pause = std::chrono::milliseconds(1000 + 500 * int(QRandomGenerator::global()->bounded(3)));
        {
            std::unique_lock lock(wakeMutex_);
            if (wake_.wait_for(lock, pause, [this] { return !isRunning_; }))
                return;
        }
        const float value = std::min(values_(), 1.0f);
        lastResult_ = value;
        handler(value);
    }
}

} // namespace corvana
