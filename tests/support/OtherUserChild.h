#pragma once

#include "tests/support/ParentDeath.h"

#include <functional>

#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvana::test {

// The user "nobody": another user of the machine, who cannot read what the program keeps to itself.
constexpr uid_t kNobody = 65534;

// A child process that runs `work` as another user, given the writing end of a pipe whose reading
// end report() is; killed with the object, or with this process. `work` runs after a fork of a threaded process: system
// calls only. The child ends when it returns, and at once when it cannot become the user.
class OtherUserChild
{
public:
    OtherUserChild(uid_t user, const std::function<void(int report)>& work)
    {
        int channel[2];
        if (pipe(channel) != 0)
            return;
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            ::close(channel[0]);
            if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
                _exit(1);
            // Killed with this process too, should it end without the object.
            dieWithParent(parent);
            work(channel[1]);
            _exit(0);
        }
        ::close(channel[1]);
        report_ = channel[0];
    }
    ~OtherUserChild()
    {
        ::close(report_);
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    OtherUserChild(const OtherUserChild&) = delete;
    OtherUserChild& operator=(const OtherUserChild&) = delete;

    bool started() const { return pid_ > 0; }
    int report() const { return report_; }

private:
    pid_t pid_ = -1;
    int report_ = -1;
};

} // namespace corvana::test
