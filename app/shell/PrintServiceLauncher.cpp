#include "app/shell/PrintServiceLauncher.h"

#include "app/shell/ShellLog.h"
#include "app/shell/SocketOwner.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace corvana {

namespace {

// The folder the service on the connection says it keeps pages in; empty when it does not say.
QString askedFolder(QTcpSocket& service)
{
    service.write("GET /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(service.peerPort())
                  + "\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (service.waitForReadyRead(PrintServiceLauncher::kAnswerMs))
        answer += service.readAll();
    answer += service.readAll();
    const qsizetype body = answer.indexOf("\r\n\r\n");
    if (!answer.startsWith("HTTP/1.1 200 ") || body < 0)
        return {};
    return QJsonDocument::fromJson(answer.mid(body + 4)).object().value(QStringLiteral("folder")).toString();
}

} // namespace

PrintServiceLauncher::PrintServiceLauncher() = default;

PrintServiceLauncher::~PrintServiceLauncher()
{
    if (!service_)
        return;
    service_->terminate();
    if (!service_->waitForFinished(kProbeMs))
        service_->kill();
    service_->waitForFinished();
}

bool PrintServiceLauncher::ownService(quint16 port, const QString& folder)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    if (!probe.waitForConnected(kProbeMs))
        return false;
    if (SocketOwner::ofPeer(probe) != geteuid()) {
        qCWarning(lcShell) << "the listener on port" << port << "belongs to another user: pages do not go there";
        return false;
    }
    const QString own = QFileInfo(folder).canonicalFilePath();
    const QString asked = askedFolder(probe);
    if (own.isEmpty() || asked != own) {
        qCWarning(lcShell) << "the print service on port" << port << "keeps pages in" << asked << ", not in" << folder;
        return false;
    }
    return true;
}

quint16 PrintServiceLauncher::ensureRunning(const QString& programFolder, const QString& folder, quint16 port)
{
    if (ownService(port, folder))
        return port;
    const QFileInfo program(programFolder + u'/' + QString::fromLatin1(kProgram));
    if (!program.isFile() || !program.isExecutable()) {
        qCWarning(lcShell) << "no print service at" << program.filePath();
        return 0;
    }
    return start(program.filePath(), folder);
}

quint16 PrintServiceLauncher::start(const QString& program, const QString& folder)
{
    auto service = std::make_unique<QProcess>();
    service->setProgram(program);
    // Pages go to the system's printer when it has one, and are kept otherwise.
    service->setArguments({QStringLiteral("--print"), QStringLiteral("--port"), QStringLiteral("0"),
                           QStringLiteral("--folder"), folder});
    service->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Ends with this program even when it is killed: left behind, anyone could find it.
    const pid_t parent = getpid();
    service->setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
    });
    service->start();
    QByteArray output;
    while (!output.contains('\n') && service->waitForReadyRead(kStartMs))
        output += service->readAllStandardOutput();
    static const QRegularExpression listening(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"));
    const quint16 port = quint16(listening.match(QString::fromLocal8Bit(output)).captured(1).toUInt());
    if (port == 0) {
        qCWarning(lcShell) << "the print service did not start:" << program << output;
        return 0;
    }
    QProcess* started = service.get();
    QObject::connect(started, &QProcess::readyReadStandardOutput, started,
                     [started] { qCInfo(lcShell).noquote() << "print service:" << started->readAllStandardOutput().trimmed(); });
    service_ = std::move(service);
    qCInfo(lcShell) << "print service started on port" << port << "keeping pages in" << folder;
    return port;
}

} // namespace corvana
