#pragma once

#include <QtGlobal>

namespace corvana::fuzz {

// Drops Qt's log lines, which a fuzz run would otherwise spend much of its time writing.
// Fatal messages still abort after the handler.
inline void silenceQtLog()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

} // namespace corvana::fuzz
