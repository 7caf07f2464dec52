#pragma once

#include <QString>

#include <cstdio>
#include <mutex>

namespace corvana {

// error_ECG.log in the Documents folder: one entry per amplifier packet error, each a line
// feed, "yyyyMMdd-HH:mm:ss", ": " and the description, flushed at once. The first error of a run
// puts a new file in place of the last run's; the file stays open for the rest of the run. Where
// something else stands at the name (a link, a pipe), it gets the first free name of
// "error_ECG-2.log", ….
//
// Threads: the amplifier's thread; a mutex keeps entries whole.
class ECGErrorLog
{
public:
    static constexpr const char* kFileName = "error_ECG.log";

    explicit ECGErrorLog(const QString& path);
    ~ECGErrorLog();
    ECGErrorLog(const ECGErrorLog&) = delete;
    ECGErrorLog& operator=(const ECGErrorLog&) = delete;

    // The system log gets the error even when the file cannot be opened.
    void write(const QString& description);

private:
    std::mutex mutex_;
    QString path_;
    std::FILE* file_ = nullptr;
};

} // namespace corvana
