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

namespace {

// Every form of new and delete below is replaced, on malloc and free alike: memory from one of ours
// must never reach the library's or a sanitizer's own delete, which would take it for a mismatch.
void* allocate(std::size_t size, std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__) noexcept
{
    AllocationStop::atAllocation();
    size = size ? size : 1;
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return std::malloc(size);
    // posix_memalign, unlike aligned_alloc, takes a size that is no multiple of the alignment.
    void* memory = nullptr;
    return ::posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__)
{
    if (void* memory = allocate(size, alignment))
        return memory;
    throw std::bad_alloc();
}

} // namespace
} // namespace corvana::test

using corvana::test::allocate;
using corvana::test::allocateOrThrow;

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, std::size_t(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate(size, std::size_t(alignment));
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
