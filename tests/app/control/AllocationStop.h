#pragma once

#include <chrono>

#include <sys/types.h>

namespace corvana::test {

// Holds a thread inside a step of its own (a batch appended, say) without a debugger: the armed
// thread's next allocations of memory pass until the chosen one, which waits there. It goes on
// once let go, or once the thread it watches waits in the kernel on a lock, as it does for the
// lock the held thread has: the watcher is then never left waiting for ever.
//
// The test program's allocations all pass through it; an unarmed thread pays one check.
class AllocationStop
{
public:
    // On the thread to hold: its allocations after `passed` more wait, while `watched` runs.
    static void armThisThread(int passed, pid_t watched);
    // On the watched thread: true once the armed thread waits at its allocation, within `limit`.
    static bool waitUntilHeld(std::chrono::seconds limit);
    // The held thread goes on; one armed but not yet held will not wait.
    static void letGo();
    // The calling thread's id, for armThisThread().
    static pid_t thisThread();

    // From the allocation itself.
    static void atAllocation();
};

} // namespace corvana::test
