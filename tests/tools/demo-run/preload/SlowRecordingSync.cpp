// Preloaded into a program under test, stands for a disk or share slow to sync: fsync and
// fdatasync of the recording (its files, named *.dat, and its folders) under the folder named by
// CORVANA_SLOW_SYNC_UNDER take CORVANA_SLOW_SYNC_MS longer; every other sync passes straight
// through. Each delayed sync is logged to CORVANA_SLOW_SYNC_LOG as one line,
// "<start ms> <end ms> <process id> <thread id> <path>", on the steady clock (CLOCK_MONOTONIC), so a
// test can set the program's own moments against them and tell a sync on the main thread, whose
// thread id is the process id.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace corvana::test {
namespace {

using SyncCall = int (*)(int);

long long steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The folder under which syncs are slow, as the kernel names it; empty when none is set.
const std::string& slowFolder()
{
    static const std::string folder = [] {
        const char* named = std::getenv("CORVANA_SLOW_SYNC_UNDER");
        char resolved[PATH_MAX];
        return named && ::realpath(named, resolved) ? std::string(resolved) + '/' : std::string();
    }();
    return folder;
}

std::string pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

bool isRecording(int fd, const std::string& path)
{
    const std::string& folder = slowFolder();
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0)
        return false;
    struct stat status{};
    const bool isFolder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    return isFolder || (path.size() > 4 && path.compare(path.size() - 4, 4, ".dat") == 0);
}

void logDelayed(long long start, long long end, const std::string& path)
{
    const char* log = std::getenv("CORVANA_SLOW_SYNC_LOG");
    if (!log)
        return;
    char line[PATH_MAX + 96];
    const int length = std::snprintf(line, sizeof line, "%lld %lld %ld %ld %s\n", start, end, long(::getpid()),
                                     long(::syscall(SYS_gettid)), path.c_str());
    // One write of a whole line: the syncing threads' lines never mix.
    const int out = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out < 0)
        return;
    if (::write(out, line, std::size_t(std::min<int>(length, int(sizeof line) - 1))) < 0)
        std::perror("slow sync log");
    ::close(out);
}

int slowed(SyncCall call, int fd)
{
    const std::string path = pathOf(fd);
    if (!isRecording(fd, path))
        return call(fd);
    const char* delay = std::getenv("CORVANA_SLOW_SYNC_MS");
    const long long start = steadyMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(delay ? std::atol(delay) : 500));
    const int result = call(fd);
    logDelayed(start, steadyMs(), path);
    return result;
}

SyncCall next(const char* name)
{
    return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
}

} // namespace
} // namespace corvana::test

extern "C" int fsync(int fd)
{
    static const corvana::test::SyncCall real = corvana::test::next("fsync");
    return corvana::test::slowed(real, fd);
}

extern "C" int fdatasync(int fd)
{
    static const corvana::test::SyncCall real = corvana::test::next("fdatasync");
    return corvana::test::slowed(real, fd);
}
