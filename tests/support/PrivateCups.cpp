/*
 * Runs a cupsd whose socket, configuration, spool and output share one temporary folder. The
 * constructor writes the configuration, launches the scheduler, waits until lpstat hears from it
 * and has lpadmin make the queue; the first failure leaves its reason in why_, by which ready()
 * judges. Client commands run with environment(), which exportEnvironment() can also set for this
 * whole process until the destructor restores it and stops cupsd.
 */
#include "tests/support/PrivateCups.h"

#include "tests/support/ParentDeath.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvana::test {

namespace {

constexpr int kStartMs = kDefaultWaitMs;
constexpr const char* kPdfModel = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
// Must name each variable environment() changes, since the export and its undoing go through this
// list alone.
const QStringList kVariables = {QStringLiteral("CUPS_SERVER"), QStringLiteral("CUPS_SERVERROOT"),
                                QStringLiteral("HOME"), QStringLiteral("PRINTER"), QStringLiteral("LPDEST")};

bool write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

PrivateCups::PrivateCups()
{
    // A step after the launch, such as lpadmin's, can fail with cupsd already up, so it is stopped
    // here.
    if (!start() && cupsd_.state() != QProcess::NotRunning) {
        cupsd_.kill();
        cupsd_.waitForFinished();
    }
}

PrivateCups::~PrivateCups()
{
    if (exported_)
        for (const QString& name : kVariables) {
            if (saved_.contains(name))
                qputenv(name.toLocal8Bit().constData(), saved_.value(name).toLocal8Bit());
            else
                qunsetenv(name.toLocal8Bit().constData());
        }
    // Waits for the end, by SIGKILL if SIGTERM does not do within kStartMs, so cupsd no longer
    // uses dir_ when that is removed.
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(kStartMs))
            cupsd_.kill();
        cupsd_.waitForFinished();
    }
}

// Each return of false sets why_ first; a new failing step must too, or ready() would report true.
bool PrivateCups::start()
{
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"),
                                                                                   QStringLiteral("/sbin")});
    if (cupsd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty()) {
        why_ = QStringLiteral("no CUPS scheduler installed (cupsd, lpadmin)");
        return false;
    }
    if (!QFileInfo::exists(QString::fromLatin1(kPdfModel))) {
        why_ = QStringLiteral("no PDF printer model at %1").arg(QString::fromLatin1(kPdfModel));
        return false;
    }
    // The filters run as another user and read the spooled jobs below this folder.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                           | QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const char* folder : {"spool", "cache", "state", "log", "out", "home"})
        QDir(dir_.path()).mkpath(QString::fromLatin1(folder));
    const QByteArray root = dir_.path().toLocal8Bit();
    // The only listener is a socket file, so no TCP port is taken. FileDevice Yes admits the file
    // device of the queue, and the policy asks for no login, so lpadmin runs without a password.
    const bool written =
        write(filePath(QStringLiteral("cups-files.conf")),
              "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir " + root + "/cache\nStateDir " + root
                  + "/state\nTempDir " + root + "/spool\nAccessLog " + root + "/log/access_log\nErrorLog " + root
                  + "/log/error_log\nPageLog " + root
                  + "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n")
        && write(filePath(QStringLiteral("cupsd.conf")),
                 "Listen " + root + "/cups.sock\nBrowsing No\nWebInterface No\nLogLevel warn\n"
                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    if (!written) {
        why_ = QStringLiteral("cannot write the scheduler's configuration");
        return false;
    }
    cupsd_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    diesWithThisProcess(cupsd_);
    // -f keeps cupsd in the foreground; detached, it would be another process than the one cupsd_
    // watches and stops.
    cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), filePath(QStringLiteral("cupsd.conf")),
                         QStringLiteral("-s"), filePath(QStringLiteral("cups-files.conf"))});
    if (!cupsd_.waitForStarted(kStartMs)) {
        why_ = QStringLiteral("cupsd did not start: %1").arg(cupsd_.errorString());
        return false;
    }
    // A started process need not be listening yet, so lpstat is asked until it answers. "scheduler
    // is not running" does not contain "is running" and so counts as no.
    const bool running = waitUntil(
        [&] {
            const auto answer = client(QStringLiteral("lpstat"), {QStringLiteral("-r")});
            return cupsd_.state() == QProcess::Running && answer && answer->contains("is running");
        },
        kStartMs);
    if (!running) {
        why_ = QStringLiteral("cupsd did not answer on its socket (exit code %1)").arg(cupsd_.exitCode());
        return false;
    }
    // The absolute path brings its own leading slash, so the device starts with three. After -p,
    // -E enables the queue and lets it accept jobs; the second command, -d, makes it the default.
    const QString device = QStringLiteral("file://") + filePath(QStringLiteral("out/page.pdf"));
    if (!client(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QString::fromLatin1(kQueue), QStringLiteral("-v"),
                                           device, QStringLiteral("-E"), QStringLiteral("-P"),
                                           QString::fromLatin1(kPdfModel), QStringLiteral("-o"),
                                           QStringLiteral("PageSize=A4")})
        || !client(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QString::fromLatin1(kQueue)})) {
        why_ = QStringLiteral("lpadmin could not set up the queue");
        return false;
    }
    return true;
}

QProcessEnvironment PrivateCups::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), filePath(QStringLiteral("cups.sock")));
    environment.insert(QStringLiteral("CUPS_SERVERROOT"), dir_.path());
    // No lpoptions of a real user, and no printer named by the user's variables.
    environment.insert(QStringLiteral("HOME"), filePath(QStringLiteral("home")));
    environment.remove(QStringLiteral("PRINTER"));
    environment.remove(QStringLiteral("LPDEST"));
    return environment;
}

void PrivateCups::exportEnvironment()
{
    // Saved once: a second call would otherwise take the exported values for the user's, and the
    // destructor would restore those.
    if (!exported_)
        saved_ = QProcessEnvironment::systemEnvironment();
    exported_ = true;
    const QProcessEnvironment environment = this->environment();
    for (const QString& name : kVariables) {
        if (environment.contains(name))
            qputenv(name.toLocal8Bit().constData(), environment.value(name).toLocal8Bit());
        else
            qunsetenv(name.toLocal8Bit().constData());
    }
}

std::optional<QByteArray> PrivateCups::client(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    // A program that cannot start, one that outlasts kStartMs, a crash and a nonzero exit code
    // give nothing; a success that prints nothing gives an empty array.
    if (!process.waitForFinished(kStartMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QString PrivateCups::waitForOutput(int timeoutMs)
{
    const QString output = filePath(QStringLiteral("out/page.pdf"));
    // An empty job list would also be seen before a job is queued, so the file must have content
    // too; a missing one has size 0. A failed lpstat counts as not done.
    const bool done = waitUntil(
        [&] {
            const auto pending = client(QStringLiteral("lpstat"), {QStringLiteral("-o")});
            return pending && pending->trimmed().isEmpty() && QFileInfo(output).size() > 0;
        },
        timeoutMs);
    return done ? output : QString();
}

} // namespace corvana::test
