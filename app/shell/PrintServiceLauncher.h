#pragma once

#include <QString>

#include <memory>

class QProcess;

namespace corvana {

// The local print service that takes single pages on the loopback port. A service on the port
// is used only when it is this user's and keeps its pages in this program's folder; otherwise the
// program beside Corvana is started on a free port, as a child that ends with this program.
class PrintServiceLauncher
{
public:
    static constexpr quint16 kPort = 9898;
    static constexpr const char* kProgram = "printservice";
    static constexpr const char* kFolder = "Corvana Prints";   // in the Documents folder
    static constexpr int kProbeMs = 300;
    static constexpr int kAnswerMs = 3000;
    static constexpr int kStartMs = 15000;

    PrintServiceLauncher();
    ~PrintServiceLauncher();   // ends the service it started
    PrintServiceLauncher(const PrintServiceLauncher&) = delete;
    PrintServiceLauncher& operator=(const PrintServiceLauncher&) = delete;

    // The port of a service of this user keeping pages in `folder`: the one on `port`, or one
    // started from programFolder; 0 when there is none.
    quint16 ensureRunning(const QString& programFolder, const QString& folder, quint16 port = kPort);

    // Whether the listener on the port is this user's and keeps its pages in the folder.
    static bool ownService(quint16 port, const QString& folder);

private:
    quint16 start(const QString& program, const QString& folder);

    std::unique_ptr<QProcess> service_;
};

} // namespace corvana
