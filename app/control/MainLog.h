#pragma once

#include <QString>

#include <cstdio>
#include <mutex>

namespace corvana {

// main.log in the Documents folder: one line per step of the test flow,
// "yyyyMMdd_HH:mm:ss: text". It covers one run: the first line of a run empties the file. Each
// line is flushed before the call returns, so a crash loses nothing logged.
//
// Threads: meant for the main thread; a mutex keeps lines whole should another thread log.
class MainLog {
public:
    static constexpr const char* kFileName = "main.log";

    // The log of the process, at Documents/main.log.
    static MainLog& shared();

    explicit MainLog(const QString& path);
    ~MainLog();
    MainLog(const MainLog&) = delete;
    MainLog& operator=(const MainLog&) = delete;

    // Appends one line with the current local time. When the file cannot be opened nothing is
    // written (the next line tries again) and the system log says so once.
    void logWith(const QString& text);
    // The file the lines go to.
    const QString& path() const { return m_path; }

private:
    bool open();

    std::mutex m_mutex;
    QString m_path;
    std::FILE* m_file = nullptr;
    bool m_warned = false;
};

} // namespace corvana
