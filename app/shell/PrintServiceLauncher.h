#pragma once

#include "app/report/PelkPoster.h"

#include <QString>

#include <memory>

class QProcess;

namespace corvana {

// The local print service that takes single pages on the loopback port: always a child of this
// program, started from the program's folder, on the given port when it is free and on another
// otherwise. Each child gets a key of its own through a pipe, and takes uploads carrying it only.
// Pages go to the child alone: one that ends, or no longer holds its port, is followed by
// another, so no listener that took its port ever receives a page. Ends with this program.
class PrintServiceLauncher
{
public:
    static constexpr quint16 kPort = 9898;
    static constexpr const char* kProgram = "printservice";
    static constexpr const char* kFolder = "Corvana Prints";   // in the Documents folder
    static constexpr int kStopMs = 300;
    static constexpr int kStartMs = 15000;
    static constexpr int kKeyBytes = 32;
    // Ends followed at once between two pages; after that the next page starts the service, so a
    // service that keeps failing never holds the program in a loop of starts.
    static constexpr int kMaxRestartsBetweenPages = 3;

    PrintServiceLauncher();
    ~PrintServiceLauncher();   // ends the service it started
    PrintServiceLauncher(const PrintServiceLauncher&) = delete;
    PrintServiceLauncher& operator=(const PrintServiceLauncher&) = delete;

    // Starts the service from programFolder keeping pages in `folder`; its port, or 0 when none started.
    quint16 ensureRunning(const QString& programFolder, const QString& folder, quint16 port = kPort);
    // Where pages go now: the child's port and key, after starting another when the child no
    // longer holds its port; port 0 when there is no service.
    PelkPoster::Service service();

private:
    qint64 pid() const;
    // On `port` when it is free, else on any free port.
    void start(quint16 port);
    bool startOn(quint16 port);
    void followEnd();
    void stop();

    QString program_;
    QString folder_;
    std::unique_ptr<QProcess> child_;
    PelkPoster::Service service_;
    int restarts_ = 0;   // since the last page
};

} // namespace corvana
