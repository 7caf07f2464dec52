#pragma once

// A child a test starts ends with the test, however the test ends: a run killed with SIGKILL runs
// no destructor that could stop it, and a child left running holds locks, files and mounts.

#include <QProcess>

#include <csignal>
#include <functional>

#include <sys/prctl.h>
#include <unistd.h>

namespace corvana::test {

// For the child, between fork and exec: killed as `parent` ends, or at once when it already
// has. A change of user clears it, so it comes after one; an exec keeps it.
inline void dieWithParent(pid_t parent)
{
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(127);
}

// `child`, once started, is killed as this process ends. Its own modifier, if any, runs first.
// The kernel takes the end of the thread that starts it for its parent's: start it from one that
// lives as long as it may run.
inline void diesWithThisProcess(QProcess& child, const std::function<void()>& modifier = {})
{
    child.setChildProcessModifier([parent = ::getpid(), modifier] {
        if (modifier)
            modifier();
        dieWithParent(parent);
    });
}

} // namespace corvana::test
