#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

#include <mutex>

namespace corvana {

// The device library's log: one file per run, Documents/DeviceFile/<time of first entry>.log,
// each entry a line break, "yyyy-MM-dd HH:mm:ss", "->" and the text. Where something else than
// the program's own stands at a name (a link, a pipe), the first free name of "DeviceFile-2",
// "<time>-2.log", … is taken.
// Thread: any; drivers write from the device control thread and the main thread.
class FileManagerTool
{
public:
    static FileManagerTool& share();

    FileManagerTool() = default;
    FileManagerTool(const FileManagerTool&) = delete;
    FileManagerTool& operator=(const FileManagerTool&) = delete;

    // Appends one entry and flushes it, so a crash loses no device traffic. A folder or file
    // that cannot be made drops the entry with a warning.
    void writeFileWithStr(const QString& text);

    // This run's file; empty before the first entry.
    QString logFilePath() const;

    static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";
    static constexpr const char* kFolder = "DeviceFile";

private:
    bool openLogFile(const QDateTime& now);

    mutable std::mutex mutex_; // guards everything below
    QString fileTime_;
    QFile logFile_;
    QString path_;
};

} // namespace corvana
