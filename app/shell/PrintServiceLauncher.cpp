#include "app/shell/PrintServiceLauncher.h"

#include "app/shell/ShellLog.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>

namespace corvana {

bool PrintServiceLauncher::running(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return probe.waitForConnected(kProbeMs);
}

bool PrintServiceLauncher::ensureRunning(const QString& programFolder, quint16 port)
{
    if (running(port))
        return true;
    const QFileInfo program(programFolder + u'/' + QString::fromLatin1(kProgram));
    if (!program.isFile() || !program.isExecutable()) {
        qCWarning(lcShell) << "no print service at" << program.filePath();
        return false;
    }
    // Pages go to the system's printer when it has one, and are kept otherwise.
    if (!QProcess::startDetached(program.filePath(), {QStringLiteral("--print")})) {
        qCWarning(lcShell) << "the print service did not start:" << program.filePath();
        return false;
    }
    return true;
}

} // namespace corvana
