#include "platform/ble/BleCentral.h"

#include "platform/ble/QtBleCentral.h"

#include <mutex>
#include <thread>

namespace corvana {
namespace {

std::mutex& factoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

BleCentral::Factory& factorySlot()
{
    static BleCentral::Factory factory;
    return factory;
}

} // namespace

BleCentral::BleCentral(const QString& queueLabel, BleCentralDelegate* delegate)
    : m_queue(queueLabel)
{
    m_delegate.set(delegate);
}

std::shared_ptr<BleCentral> BleCentral::create(BleCentralDelegate* delegate)
{
    Factory factory;
    {
        std::scoped_lock lock(factoryMutex());
        factory = factorySlot();
    }
    if (factory)
        return factory(delegate);
    return QtBleCentral::create(delegate);
}

void BleCentral::release(BleCentral* central)
{
    if (!central->queue().isCurrent()) {
        delete central;
        return;
    }
    std::thread([central] { delete central; }).detach();
}

void BleCentral::setFactory(Factory factory)
{
    std::scoped_lock lock(factoryMutex());
    factorySlot() = std::move(factory);
}

} // namespace corvana
