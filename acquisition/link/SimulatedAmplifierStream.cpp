#include "acquisition/link/SimulatedAmplifierStream.h"

#include <algorithm>

namespace corvana {

SimulatedAmplifierStream::SimulatedAmplifierStream(corvana::AmplifierStreamSettings settings)
    : m_generator(std::move(settings))
{
}

corvana::SimulatedAmplifier::Settings SimulatedAmplifierStream::amplifierSettings(const QString& name) const
{
    // One package measured on a twin generator, so that this stream's own stays untouched.
    corvana::AmplifierStreamGenerator twin(m_generator.settings());
    const double packageBytes = static_cast<double>(twin.packages(1).size());
    const double packagesPerSecond = double(m_generator.settings().sampleRate) / twin.setsPerPackage();
    corvana::SimulatedAmplifier::Settings settings;
    settings.name = name;
    settings.bytesPerSecond = static_cast<int>(packageBytes * packagesPerSecond + 0.5);
    return settings;
}

std::shared_ptr<corvana::SimulatedAmplifier>
SimulatedAmplifierStream::makeAmplifier(const corvana::SimulatedAmplifier::Settings& settings)
{
    return std::make_shared<corvana::SimulatedAmplifier>(settings, source());
}

corvana::SimulatedAmplifier::Source SimulatedAmplifierStream::source()
{
    const std::weak_ptr<SimulatedAmplifierStream> self = weak_from_this();
    return {
        [self](std::uint8_t code) {
            const auto stream = self.lock();
            return stream ? stream->reply(code) : QByteArray();
        },
        [self](std::size_t byteCount) {
            const auto stream = self.lock();
            return stream ? stream->stream(byteCount) : QByteArray();
        }};
}

QByteArray SimulatedAmplifierStream::reply(std::uint8_t requestCode)
{
    std::scoped_lock lock(m_mutex);
    const std::vector<uint8_t> record = m_generator.recordFor(requestCode);
    return QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size()));
}

QByteArray SimulatedAmplifierStream::stream(std::size_t byteCount)
{
    std::scoped_lock lock(m_mutex);
    while (m_pending.size() < byteCount)
        m_generator.appendPackage(m_pending);
    const QByteArray bytes(reinterpret_cast<const char*>(m_pending.data()), static_cast<qsizetype>(byteCount));
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(byteCount));
    return bytes;
}

} // namespace corvana
