#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvana {

// Writes the recording files through to the disk as the test goes, off the live path: the record
// step asks once a second, and a thread of its own syncs every file it was given, at most once a
// second, so that writers that run ahead (a late record step) never wait on the disk. Until then the
// kernel may hold the written seconds for as long as it is set to (600 s on some machines), and a
// disk that fails or a power cut would take all of them. What the last whole sync held is what
// such a failure leaves; a sync the disk refused is remembered until the files are forgotten.
//
// Threads: any thread asks; the syncing thread syncs; everything shared is under `mutex_`.
class RecordingSync
{
public:
    RecordingSync();
    ~RecordingSync();
    RecordingSync(const RecordingSync&) = delete;
    RecordingSync& operator=(const RecordingSync&) = delete;

    // Syncs the file or folder of this descriptor, which it owns from now on, with every sync.
    void watch(int descriptor);
    // Lets every descriptor go and starts afresh; a sync already under way finishes first.
    void forget();
    // Asks for a sync of everything watched, which holds `seconds` of recording whole now.
    void request(float seconds);
    // Syncs everything watched on the calling thread; false when the disk refused.
    bool syncNow(float seconds);
    // The seconds the last whole sync held; 0 before any.
    float synced() const;
    // Whether the disk refused a sync since the files were given.
    bool failed() const;

private:
    struct Descriptor;
    using Watched = std::vector<std::shared_ptr<const Descriptor>>;

    void run();
    // Syncs `files` without the lock and notes the outcome for the files of `generation`.
    bool syncAll(const Watched& files, float seconds, uint64_t generation);

    mutable std::mutex mutex_;
    std::condition_variable asked_;
    Watched watched_;
    uint64_t generation_ = 0;
    float requested_ = -1.0f;
    float synced_ = 0.0f;
    // Read by the writers every second without the lock.
    std::atomic<bool> failed_{false};
    // The thread waits for a request: only then does one need to wake it.
    bool waiting_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace corvana
