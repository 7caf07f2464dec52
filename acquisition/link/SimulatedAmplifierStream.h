#pragma once

#include "acquisition/decoder/AmplifierStreamGenerator.h"
#include "platform/ble/SimulatedAmplifier.h"

#include <memory>
#include <mutex>
#include <vector>

namespace corvana {

// Feeds a simulated amplifier peripheral with the byte stream of an amplifier stream
// generator: its header records answer the requests, its packages make the data stream, at
// the generator's real rate. For the demo without hardware and for tests.
//
// Thread: the amplifier pulls bytes on the Bluetooth queue; edit() may be called from any
// thread. The mutex guards the generator and the bytes made but not yet sent.
class SimulatedAmplifierStream : public std::enable_shared_from_this<SimulatedAmplifierStream> {
public:
    explicit SimulatedAmplifierStream(corvana::AmplifierStreamSettings settings = {});

    // Amplifier settings for this stream: the name, and the byte rate of the generator's
    // sample rate; the caller may change them before making the amplifier.
    corvana::SimulatedAmplifier::Settings amplifierSettings(const QString& name) const;
    std::shared_ptr<corvana::SimulatedAmplifier> makeAmplifier(const corvana::SimulatedAmplifier::Settings& settings);
    // The byte source makeAmplifier hands the amplifier.
    corvana::SimulatedAmplifier::Source source();

    // Changes the signal, the lead status or injects a fault, between two pulls.
    template <typename Edit>
    void edit(Edit edit)
    {
        std::scoped_lock lock(m_mutex);
        edit(m_generator);
    }

private:
    QByteArray reply(std::uint8_t requestCode);
    QByteArray stream(std::size_t byteCount);

    std::mutex m_mutex;
    corvana::AmplifierStreamGenerator m_generator;
    std::vector<uint8_t> m_pending;
};

} // namespace corvana
