#pragma once

// Root's calling thread held to the files' modes as their owner is, for the life of the object:
// its overrides of the read, write and search rights are set aside, not given up, so a folder
// root owns that lost its search right cannot be searched, as for an ordinary user. Other threads
// keep theirs.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvana::test {

class HeldToModes
{
public:
    HeldToModes()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
        held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        held_ = ::syscall(SYS_capset, &header_, held) == 0;
    }
    ~HeldToModes()
    {
        if (held_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    HeldToModes(const HeldToModes&) = delete;
    HeldToModes& operator=(const HeldToModes&) = delete;

    bool held() const { return held_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool held_ = false;
};

} // namespace corvana::test
