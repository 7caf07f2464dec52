#include "app/records/RecordingFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvana {

RecordingFile::RecordingFile(int descriptor)
    : fd_(descriptor)
{
}

RecordingFile::~RecordingFile()
{
    ::close(fd_);
}

std::unique_ptr<RecordingFile> RecordingFile::openForReading(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    return fd < 0 ? nullptr : std::unique_ptr<RecordingFile>(new RecordingFile(fd));
}

std::unique_ptr<RecordingFile> RecordingFile::create(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return fd < 0 ? nullptr : std::unique_ptr<RecordingFile>(new RecordingFile(fd));
}

int64_t RecordingFile::size() const
{
    struct stat info {};
    return ::fstat(fd_, &info) == 0 ? int64_t(info.st_size) : 0;
}

std::optional<int64_t> RecordingFile::append(const void* bytes, std::size_t length)
{
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0)
        return std::nullopt;
    const auto* from = static_cast<const char*>(bytes);
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::pwrite(fd_, from + written, length - written, end + off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A part of a record would shift every later one: take it back.
            [[maybe_unused]] const int cut = ::ftruncate(fd_, end);
            return std::nullopt;
        }
        written += std::size_t(n);
    }
    return int64_t(end);
}

bool RecordingFile::overwriteAt(int64_t offset, const void* bytes, std::size_t length)
{
    if (offset < 0 || offset + int64_t(length) > size())
        return false;
    const auto* from = static_cast<const char*>(bytes);
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::pwrite(fd_, from + written, length - written, off_t(offset) + off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

bool RecordingFile::readAt(int64_t offset, void* into, std::size_t length) const
{
    if (offset < 0)
        return false;
    auto* to = static_cast<char*>(into);
    std::size_t read = 0;
    while (read < length) {
        const ssize_t n = ::pread(fd_, to + read, length - read, off_t(offset) + off_t(read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        read += std::size_t(n);
    }
    return true;
}

bool RecordingFile::sync() const
{
    return ::fdatasync(fd_) == 0;
}

int RecordingFile::duplicate() const
{
    return ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

} // namespace corvana
