#include "app/records/RecordingSync.h"

#include "app/records/RecordsLog.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace corvana {

namespace {

// A sync a second keeps the disk at most about two seconds behind the recording.
constexpr std::chrono::milliseconds kSyncInterval{1000};

} // namespace

struct RecordingSync::Descriptor
{
    explicit Descriptor(int descriptor)
        : fd(descriptor)
    {
    }
    ~Descriptor() { ::close(fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd;
};

RecordingSync::RecordingSync()
    : thread_([this] { run(); })
{
}

RecordingSync::~RecordingSync()
{
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    asked_.notify_one();
    thread_.join();
}

void RecordingSync::watch(int descriptor)
{
    if (descriptor < 0)
        return;
    std::scoped_lock lock(mutex_);
    watched_.push_back(std::make_shared<Descriptor>(descriptor));
}

void RecordingSync::forget()
{
    std::scoped_lock lock(mutex_);
    watched_.clear();
    ++generation_;
    requested_ = -1.0f;
    synced_ = 0.0f;
    failed_ = false;
}

void RecordingSync::request(float seconds)
{
    bool wake = false;
    {
        std::scoped_lock lock(mutex_);
        requested_ = seconds;
        wake = waiting_;
    }
    if (wake)
        asked_.notify_one();
}

bool RecordingSync::syncNow(float seconds)
{
    Watched files;
    uint64_t generation = 0;
    {
        std::scoped_lock lock(mutex_);
        files = watched_;
        generation = generation_;
    }
    return syncAll(files, seconds, generation);
}

float RecordingSync::synced() const
{
    std::scoped_lock lock(mutex_);
    return synced_;
}

bool RecordingSync::failed() const
{
    return failed_.load();
}

void RecordingSync::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        waiting_ = true;
        asked_.wait(lock, [this] { return stopping_ || requested_ >= 0.0f; });
        waiting_ = false;
        if (stopping_)
            return;
        // Requests made while a sync runs are one more sync, of everything written by then.
        const float seconds = std::exchange(requested_, -1.0f);
        {
            // Let go before the pause: files forgotten meanwhile are not to be held open.
            const Watched files = watched_;
            const uint64_t generation = generation_;
            lock.unlock();
            syncAll(files, seconds, generation);
        }
        lock.lock();
        asked_.wait_for(lock, kSyncInterval, [this] { return stopping_; });
    }
}

bool RecordingSync::syncAll(const Watched& files, float seconds, uint64_t generation)
{
    int refused = 0;
    for (const std::shared_ptr<const Descriptor>& file : files) {
        if (::fdatasync(file->fd) != 0 && errno != EINVAL)
            refused = errno;
    }
    std::scoped_lock lock(mutex_);
    // Files forgotten meanwhile are no longer the recording's.
    if (generation != generation_)
        return refused == 0;
    if (refused != 0) {
        if (!failed_.load())
            qCWarning(lcRecords) << "The disk refused to sync the recording:" << qt_error_string(refused)
                                 << "; it holds" << synced_ << "s of it.";
        failed_ = true;
    } else if (!failed_.load()) {
        synced_ = std::max(synced_, seconds);
    }
    return refused == 0;
}

} // namespace corvana
