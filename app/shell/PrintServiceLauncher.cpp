/*
 * Runs the print service as a child process and tells callers which port and key to send pages
 * with. A start writes a new key to the child's input, then reads its output for the loopback
 * address it listens on; the port found there and the key become service_. From then on the
 * child's finished signal leads to followEnd(), which starts another on the same port, while
 * service() checks the port before each page and sets the restart count back to zero.
 */
#include "app/shell/PrintServiceLauncher.h"

#include "app/shell/ShellLog.h"
#include "app/shell/SocketOwner.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace corvana {

namespace {

QByteArray newKey()
{
    QByteArray key(PrintServiceLauncher::kKeyBytes, Qt::Uninitialized);
    // The generator fills whole 32-bit words, so the key length must be a multiple of 4: 32 bytes
    // are 8 words, and 64 characters once in hex.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), key.size() / 4);
    return key.toHex();
}

} // namespace

PrintServiceLauncher::PrintServiceLauncher() = default;

PrintServiceLauncher::~PrintServiceLauncher()
{
    stop();
}

qint64 PrintServiceLauncher::pid() const
{
    return child_ ? child_->processId() : 0;
}

quint16 PrintServiceLauncher::ensureRunning(const QString& programFolder, const QString& folder, quint16 port)
{
    const QFileInfo program(programFolder + u'/' + QString::fromLatin1(kProgram));
    // Returning here on the first call leaves program_ empty, and service() then starts nothing.
    if (!program.isFile() || !program.isExecutable()) {
        qCWarning(lcShell) << "no print service at" << program.filePath();
        return 0;
    }
    program_ = program.filePath();
    folder_ = folder;
    start(port);
    return service_.port;
}

PelkPoster::Service PrintServiceLauncher::service()
{
    if (!program_.isEmpty() && !SocketOwner::holdsListener(pid(), service_.port)) {
        qCWarning(lcShell) << "the print service no longer listens on port" << service_.port << "; starting another";
        // The old child may still be running without its port, so it is ended before another takes
        // its place.
        stop();
        start(service_.port);
    }
    restarts_ = 0;
    return service_;
}

void PrintServiceLauncher::start(quint16 port)
{
    // A given port is tried first and 0 after it; a request for 0 is tried once. When both fail,
    // service_ is emptied, so its port reads 0.
    if ((port == 0 || !startOn(port)) && !startOn(0))
        service_ = {};
}

bool PrintServiceLauncher::startOn(quint16 port)
{
    auto child = std::make_unique<QProcess>();
    child->setProgram(program_);
    // Pages go to the system's printer when it has one, and are kept otherwise.
    child->setArguments({QStringLiteral("--print"), QStringLiteral("--port"), QString::number(port),
                         QStringLiteral("--folder"), folder_});
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Ends with this program even when it is killed: left behind, anyone could find it.
    const pid_t parent = getpid();
    child->setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl() took effect, no signal would ever come; a changed
        // parent id shows that case.
        if (getppid() != parent)
            _exit(1);
    });
    child->start();
    // Through a pipe: a command line or environment could be read by others.
    const QByteArray key = newKey();
    child->write(key + '\n');
    // Closing the channel gives the child end of input after the key line.
    child->closeWriteChannel();
    QByteArray output;
    // The first line may come in pieces. Each wait has its own kStartMs, and a child that exits
    // early ends the loop.
    while (!output.contains('\n') && child->waitForReadyRead(kStartMs))
        output += child->readAllStandardOutput();
    static const QRegularExpression listening(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"));
    // Without a match the captured text is empty and converts to 0, which counts as a failed
    // start.
    const quint16 listened = quint16(listening.match(QString::fromLocal8Bit(output)).captured(1).toUInt());
    if (listened == 0) {
        qCWarning(lcShell) << "the print service did not start on port" << port << ":" << program_ << output;
        child->kill();
        child->waitForFinished(kStopMs);
        return false;
    }
    QProcess* started = child.get();
    QObject::connect(started, &QProcess::readyReadStandardOutput, started,
                     [started] { qCInfo(lcShell).noquote() << "print service:" << started->readAllStandardOutput().trimmed(); });
    // Connected only after a successful start, so a child that fails above is handled by start()
    // and not counted as a restart.
    QObject::connect(started, &QProcess::finished, started, [this] { followEnd(); });
    child_ = std::move(child);
    service_ = {listened, key};
    qCInfo(lcShell) << "print service started on port" << listened << "keeping pages in" << folder_;
    return true;
}

void PrintServiceLauncher::followEnd()
{
    stop();
    // Ends 1 to 3 since the last page start another child at once; the fourth leaves none, but
    // service_ keeps its port for the next try.
    if (++restarts_ > kMaxRestartsBetweenPages) {
        qCWarning(lcShell) << "the print service on port" << service_.port << "ended again; the next page starts it";
        return;
    }
    qCWarning(lcShell) << "the print service on port" << service_.port << "ended; starting another";
    start(service_.port);
}

void PrintServiceLauncher::stop()
{
    if (!child_)
        return;
    // Without this, the finished signal of a child ended on purpose would reach followEnd() and
    // start another.
    child_->disconnect();
    child_->terminate();
    if (!child_->waitForFinished(kStopMs))
        child_->kill();
    child_->waitForFinished();
    // It may be ending in its own signal.
    child_.release()->deleteLater();
}

} // namespace corvana
