#pragma once

#include <QDateTime>
#include <QString>

#include <cstdio>
#include <mutex>

namespace corvana {

// device_<yyyyMMdd-HHmmss>.log in the Documents folder: everything that happened with the
// devices during one run. Each line is a line feed, "yyyyMMdd-HH:mm:ss", two blanks and the
// text, flushed at once; every line also goes to the system log. A run that cannot create the
// file logs to the system log only. Where something else than a file of the program's own stands
// at the name (a link, a pipe), the file gets the first free name of "device_<time>-2.log", ….
// Threads: any; a mutex keeps each line whole.
class DeviceLog
{
public:
    // Creates the file named after `created` (a new one in place of an earlier run's) and writes
    // its two first lines.
    explicit DeviceLog(const QDateTime& created = QDateTime::currentDateTime());
    ~DeviceLog();
    DeviceLog(const DeviceLog&) = delete;
    DeviceLog& operator=(const DeviceLog&) = delete;

    static QString fileNameFor(const QDateTime& created);
    QString path() const { return path_; }

    void logWithString(const QString& text);

private:
    QString path_;
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

} // namespace corvana
