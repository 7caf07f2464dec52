#include "app/control/LiveSTLibrary.h"

#include "app/control/ControlLog.h"

namespace corvana {

namespace {

constexpr double kMicrovoltsPerUnit = 1.0;

} // namespace

std::shared_ptr<Orvale> LiveSTLibrary::objectForRate(int16_t rate)
{
    {
        std::scoped_lock lock(m_mutex);
        if (m_object && m_object->sampleRate() == rate) {
            qCInfo(lcControl) << "Stress analisys ST object exist.";
            return m_object;
        }
    }
    return renew(rate);
}

std::shared_ptr<Orvale> LiveSTLibrary::objectForNewTest(int16_t rate)
{
    const std::shared_ptr<Orvale> object = objectForRate(rate);
    // Made at this rate, it takes the rate again.
    if (object)
        start(*object, rate);
    return object;
}

bool LiveSTLibrary::start(Orvale& object, int16_t rate)
{
    return object.createWithMe(kIdentity, rate, Orvale::kLeads, kMicrovoltsPerUnit, true);
}

std::shared_ptr<Orvale> LiveSTLibrary::renew(int16_t rate)
{
    auto object = std::make_shared<Orvale>();
    if (!start(*object, rate))
        object.reset();
    std::scoped_lock lock(m_mutex);
    m_object = object;
    return object;
}

std::shared_ptr<Orvale> LiveSTLibrary::current() const
{
    std::scoped_lock lock(m_mutex);
    return m_object;
}

} // namespace corvana
