#pragma once

#include <sys/resource.h>

#include <csignal>

namespace corvana::test {

// Files may grow to at most `limit` bytes while it lives; with `ignoreSignal` a write past it
// fails with EFBIG instead of ending the process. Stands in for a full disk.
class FileSizeLimit
{
public:
    FileSizeLimit(rlim_t limit, bool ignoreSignal)
        : ignoreSignal_(ignoreSignal)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        if (ignoreSignal_)
            previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        limited.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        if (ignoreSignal_)
            std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    bool ignoreSignal_;
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace corvana::test
