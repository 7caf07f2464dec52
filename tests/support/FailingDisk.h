#pragma once

// A disk that fails: once told to, every read and write on it is refused with EIO, as on a disk
// that broke, while its folder stays where it was. Mounting takes root; a test without it skips.

#include "tests/support/LoopDisk.h"

#include <QFile>

#include <cstdint>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace corvana::test {

class FailingDisk : public LoopDisk
{
public:
    // What was written so far reaches the disk; from then on nothing more does.
    bool fail() const
    {
        // The kernel's shut-down of an ext4 disk, here without flushing its log: _IOR('X', 125, __u32).
        constexpr unsigned long kShutDown = 0x8004587d;
        std::uint32_t noLogFlush = 2;
        if (!sync())
            return false;
        const int fd = ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool failed = ::ioctl(fd, kShutDown, &noLogFlush) == 0;
        ::close(fd);
        return failed;
    }
};

} // namespace corvana::test
