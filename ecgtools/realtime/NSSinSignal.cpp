#include "ecgtools/realtime/NSSinSignal.h"

#include <chrono>
#include <cmath>

namespace corvana {

namespace {
// One turn as the source has always counted it (not 2π), so its frequencies run 0.05 % low.
constexpr double kTurn = 6.28;
} // namespace

NSSinSignal::~NSSinSignal()
{
    std::vector<std::thread> threads;
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void NSSinSignal::start_signal()
{
    std::scoped_lock lock(m_mutex);
    if (!m_stopping)
        m_threads.emplace_back([this] { run(); });
}

void NSSinSignal::setDelegate(NSSinSignalDelegate* delegate)
{
    std::scoped_lock lock(m_mutex);
    m_delegate = delegate;
}

NSSinSignalDelegate* NSSinSignal::delegate() const
{
    std::scoped_lock lock(m_mutex);
    return m_delegate;
}

NSSinSignal::Batch NSSinSignal::makeBatch(int32_t& n)
{
    Batch batch;
    for (std::vector<double>& lead : batch)
        lead.reserve(kBatchSamples);
    for (int i = 0; i < kBatchSamples; ++i, ++n)
        for (std::size_t c = 0; c < batch.size(); ++c)
            batch[c].push_back(std::sin(static_cast<double>(kFrequenciesHz[c]) * kTurn * n / kSampleRate) * kAmplitudeUv);
    return batch;
}

void NSSinSignal::run()
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<float>(static_cast<float>(kBatchSamples / kSampleRate)));
    int32_t n = 0;
    for (;;) {
        const Clock::time_point start = Clock::now();
        const Batch batch = makeBatch(n);
        if (NSSinSignalDelegate* target = delegate())
            target->signal(batch);
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_until(lock, start + period, [this] { return m_stopping; }))
            return;
    }
}

} // namespace corvana
