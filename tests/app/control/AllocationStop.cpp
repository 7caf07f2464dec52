#include "tests/app/control/AllocationStop.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvana::test {

namespace {

// Nothing here may allocate: it runs inside the allocation.
std::mutex gMutex;
std::condition_variable gChanged;
bool gHeld = false;
// The watched thread has seen the hold: its own wait for it, a futex call too, is over.
bool gSeen = false;
bool gGo = false;
pid_t gWatched = 0;
thread_local int tPassing = -1;

// Whether `thread` of this process waits in the futex call a contended lock makes.
bool waitsOnLock(pid_t thread)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", int(thread));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[32] = {};
    const ssize_t read = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return read > 0 && std::atol(text) == SYS_futex;
}

} // namespace

void AllocationStop::armThisThread(int passed, pid_t watched)
{
    std::scoped_lock lock(gMutex);
    gGo = false;
    gWatched = watched;
    tPassing = passed;
}

bool AllocationStop::waitUntilHeld(std::chrono::seconds limit)
{
    std::unique_lock lock(gMutex);
    gSeen = gChanged.wait_for(lock, limit, [] { return gHeld; });
    return gSeen;
}

void AllocationStop::letGo()
{
    std::scoped_lock lock(gMutex);
    gGo = true;
    // The next round waits for a hold of its own.
    gHeld = false;
    gSeen = false;
    gChanged.notify_all();
}

pid_t AllocationStop::thisThread()
{
    return pid_t(::syscall(SYS_gettid));
}

void AllocationStop::atAllocation()
{
    if (tPassing < 0 || tPassing-- > 0)
        return;
    std::unique_lock lock(gMutex);
    gHeld = true;
    gChanged.notify_all();
    // The watched thread is looked at again every few milliseconds: it tells nothing when it
    // starts to wait.
    while (!gGo && !(gSeen && waitsOnLock(gWatched)))
        gChanged.wait_for(lock, std::chrono::milliseconds(5));
}

} // namespace corvana::test

void* operator new(std::size_t size)
{
    corvana::test::AllocationStop::atAllocation();
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
