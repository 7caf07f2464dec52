#include "platform/documents/ReplacingFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace corvana {

namespace {

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path)
    : path_(path)
    , folder_(SharedFolder::parentOf(path, &name_))
{
}

ReplacingFile::~ReplacingFile()
{
    cancelWriting();
}

bool ReplacingFile::open()
{
    const int fd = folder_.createBeside(name_, &made_);
    if (fd < 0) {
        setErrorString(reason());
        return false;
    }
    if (QFile::open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    cancelWriting();
    return false;
}

bool ReplacingFile::commit()
{
    if (!isOpen())
        return false;
    QString failure;
    if (error() != QFileDevice::NoError || !flush())
        failure = errorString();
    else if (::fsync(handle()) != 0)
        failure = reason();
    // Closing clears the error this reports.
    close();
    if (failure.isEmpty() && !folder_.moveTo(made_, name_))
        failure = reason();
    if (!failure.isEmpty()) {
        cancelWriting();
        setErrorString(failure);
        return false;
    }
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
