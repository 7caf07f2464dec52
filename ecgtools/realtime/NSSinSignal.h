#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace corvana {

class NSSinSignal;

// Receives the sine source's batches, on the generator's thread.
class NSSinSignalDelegate
{
public:
    virtual ~NSSinSignalDelegate() = default;
    virtual void signal(const std::array<std::vector<double>, 12>& batch) = 0;
};

// A twelve-lead test ECG of sine waves (1000 µV, 446 samples/s, batches of 80), one
// frequency per lead, for exercising the real-time view without an amplifier.
//
// Threads: every start_signal starts one more generator thread, each from sample 0;
// the delegate is called on those threads. The generators stop and are joined when the
// source is destroyed, so the delegate must outlive the source.
class NSSinSignal
{
public:
    using Batch = std::array<std::vector<double>, 12>;

    static constexpr int kBatchSamples = 80;
    static constexpr double kSampleRate = 446;
    static constexpr double kAmplitudeUv = 1000;
    static constexpr std::array<float, 12> kFrequenciesHz = {1, 2, 4, 8, 16, 32, 1, 1.5f, 2, 2.5f, 3, 3.5f};

    NSSinSignal() = default;
    ~NSSinSignal();
    NSSinSignal(const NSSinSignal&) = delete;
    NSSinSignal& operator=(const NSSinSignal&) = delete;

    void start_signal();
    void setDelegate(NSSinSignalDelegate* delegate);
    NSSinSignalDelegate* delegate() const;

    // The batch of samples n .. n + 79; n moves on by 80.
    static Batch makeBatch(int32_t& n);

private:
    void run();

    mutable std::mutex m_mutex;   // guards the delegate, the stop flag and the thread list
    std::condition_variable m_wake;
    NSSinSignalDelegate* m_delegate = nullptr;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace corvana
