#pragma once

#include <functional>

namespace corvana {

// File work that may wait long on the disk (a sync on a share or a disk slow to sync takes up to
// seconds a file) runs on a thread of its own, while the calling thread's event loop goes on: the
// screen keeps answering, and the caller goes on only once the work is done, in its order. What
// the events handled meanwhile may start is the caller's to guard against.
class OffThreadWork
{
public:
    // Runs `work` on a new thread and returns once it is done.
    static void run(const std::function<void()>& work);
};

} // namespace corvana
