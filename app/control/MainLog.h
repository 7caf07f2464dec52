#pragma once

#include <QString>

#include <cstdio>
#include <mutex>

namespace corvana {

// main.log in the Documents folder: one line per step of the test flow,
// "yyyyMMdd_HH:mm:ss: text". It covers one run: the first line of a run moves the earlier runs'
// logs one generation back (main.log → main.1.log … main.5.log) and starts a new file, so the log
// of a run that crashed is still there after the next start. Another account's entry at any of
// those names is set aside as "<name>.replaced", neither removed nor moved back. Where something
// else stands at the name, this run's log gets the first free name of "main-2.log", …. Each line
// is flushed before the call returns, so a crash loses nothing logged.
//
// Threads: meant for the main thread; a mutex keeps lines whole should another thread log.
class MainLog {
public:
    static constexpr const char* kFileName = "main.log";
    // Earlier runs' logs kept beside it, the newest as main.1.log.
    static constexpr int kKeptRuns = 5;

    // The log of the process, at Documents/main.log.
    static MainLog& shared();

    explicit MainLog(const QString& path);
    ~MainLog();
    MainLog(const MainLog&) = delete;
    MainLog& operator=(const MainLog&) = delete;

    // Appends one line with the current local time, its control characters shown as text (a line
    // break as "\n"). When the file cannot be opened nothing is written (the next line tries
    // again) and the system log says so once.
    void logWith(const QString& text);
    // The file the lines go to, once the first is written.
    const QString& path() const { return m_path; }
    // Where the log of the run `generation` runs back is kept (0: this run's).
    static QString generationPath(const QString& path, int generation);

private:
    bool open();
    void rotate();
    QString generationName(int generation) const;

    std::mutex m_mutex;
    QString m_path;
    std::FILE* m_file = nullptr;
    bool m_warned = false;
    bool m_rotated = false;
};

} // namespace corvana
