#pragma once

#include <QString>

namespace corvana {

// The local print service that takes single pages on the loopback port: found running, or
// started from the program beside Corvana.
class PrintServiceLauncher
{
public:
    static constexpr quint16 kPort = 9898;
    static constexpr const char* kProgram = "printservice";
    static constexpr int kProbeMs = 300;

    // True when the service answers on its port or its program could be started.
    static bool ensureRunning(const QString& programFolder, quint16 port = kPort);
    static bool running(quint16 port = kPort);
};

} // namespace corvana
