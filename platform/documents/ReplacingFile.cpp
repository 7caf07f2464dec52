/*
 * Writes a file under a temporary name in the destination's folder, then syncs it and moves it
 * into place. open() must succeed before any write, and commit() ends the writing; the destructor
 * discards what was not committed. The first failure stays in fault_ and makes a later commit()
 * fail.
 */
#include "platform/documents/ReplacingFile.h"

#include <cerrno>
#include <unistd.h>

namespace corvana {

// name_ must stay declared before folder_, since parentOf() fills it while folder_ is initialised.
ReplacingFile::ReplacingFile(const QString& path)
    : path_(path)
    , folder_(SharedFolder::parentOf(path, &name_))
{
}

ReplacingFile::~ReplacingFile()
{
    cancelWriting();
}

void ReplacingFile::failed()
{
    if (!fault_.isSet())
        fault_ = WriteFault::ofErrno();
    setErrorString(fault_.reason());
}

bool ReplacingFile::open()
{
    const int fd = folder_.createBeside(name_, &made_);
    if (fd < 0) {
        failed();
        return false;
    }
    if (QFile::open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    cancelWriting();
    return false;
}

qint64 ReplacingFile::writeData(const char* data, qint64 length)
{
    qint64 written = 0;
    while (written < length) {
        const ssize_t step = ::write(handle(), data + written, size_t(length - written));
        if (step < 0 && errno == EINTR)
            continue;
        // A short write is followed by one that says why the rest was refused.
        if (step <= 0) {
            // A write of zero bytes sets no errno, so failed() would record a stale one.
            if (step == 0)
                errno = EIO;
            failed();
            return -1;
        }
        written += step;
    }
    return written;
}

bool ReplacingFile::commit()
{
    if (!isOpen())
        return false;
    bool ok = error() == QFileDevice::NoError && !fault_.isSet();
    if (ok && ::fsync(handle()) != 0) {
        failed();
        ok = false;
    }
    // Closing clears the error this reports.
    close();
    if (ok && !folder_.moveTo(made_, name_)) {
        failed();
        ok = false;
    }
    if (!ok) {
        cancelWriting();
        setErrorString(fault_.reason());
        return false;
    }
    // After a swap, made_ can name the entry that stood at the path; cleared, it keeps
    // cancelWriting() from deleting that.
    made_.clear();
    return true;
}

void ReplacingFile::cancelWriting()
{
    close();
    if (!made_.isEmpty())
        folder_.discard(made_);
    made_.clear();
}

} // namespace corvana
