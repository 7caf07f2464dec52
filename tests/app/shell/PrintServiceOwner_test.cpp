// The print service the program hands its pages to is its own user's, keeping pages in its own
// Documents folder: a listener of another user or another folder on the port is passed by, and
// the service the program starts ends with it.
#include "app/report/PelkPoster.h"
#include "app/shell/AppDelegate.h"
#include "tests/app/report/PrintErrorAlerts.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/PagePng.h"
#include "tests/support/PrintServiceProcess.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace corvana {
namespace test {
namespace {

constexpr int kWaitMs = 60000;
constexpr uid_t kNobody = 65534;

// A listener on a free loopback port, opened by another user in a child process.
class ForeignListener
{
public:
    ForeignListener()
    {
        int channel[2];
        if (pipe(channel) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            ::close(channel[0]);
            listenAs(kNobody, channel[1]);
        }
        ::close(channel[1]);
        if (pid_ < 0 || ::read(channel[0], &port_, sizeof port_) != sizeof port_)
            port_ = 0;
        ::close(channel[0]);
    }
    ~ForeignListener()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    quint16 port() const { return port_; }

private:
    // In the child: system calls only, as after a fork of a threaded process.
    [[noreturn]] static void listenAs(uid_t user, int report)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const int fd = (setgid(user) == 0 && setuid(user) == 0) ? socket(AF_INET, SOCK_STREAM, 0) : -1;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0
            || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            _exit(1);
        const quint16 port = ntohs(address.sin_port);
        if (::write(report, &port, sizeof port) != sizeof port)
            _exit(1);
        for (;;)
            pause();
    }

    pid_t pid_ = -1;
    quint16 port_ = 0;
};

// The print service processes started for a Documents folder: they carry it in their environment.
QList<qint64> printServicesFor(const QString& documents)
{
    QList<qint64> found;
    const QByteArray wanted = "CORVANA_DOCUMENTS=" + documents.toLocal8Bit();
    for (const QFileInfo& entry : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.fileName().toLongLong(&number);
        QFile environment(entry.filePath() + QStringLiteral("/environ"));
        QFile stat(entry.filePath() + QStringLiteral("/stat"));
        if (!number || !environment.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray status = stat.readAll();
        const bool alive = !status.mid(status.lastIndexOf(')') + 2).startsWith('Z');
        if (alive && status.contains("(printservice)") && environment.readAll().split('\0').contains(wanted))
            found.append(pid);
    }
    return found;
}

// Whether the process listens on a TCP port: one of its sockets is in the kernel's table as listening.
bool listening(qint64 pid)
{
    QSet<QByteArray> inodes;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryInfoList(QDir::System))
        if (const QString target = fd.symLinkTarget(); target.contains(QStringLiteral("socket:[")))
            inodes.insert(target.section(u'[', 1).chopped(1).toLatin1());
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    constexpr qsizetype kState = 3;
    constexpr qsizetype kInode = 9;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > kInode && fields[kState] == "0A" && inodes.contains(fields[kInode]))
            return true;
    }
    return false;
}

class PrintServiceOwner : public ShellTest
{
protected:
    ~PrintServiceOwner() override { closePrintErrorAlerts(); }

    QString programFolder() const { return QFileInfo(QString::fromLocal8Bit(printServiceProgram())).path(); }
    QString ownFolder() const { return docs.filePath(QStringLiteral("Corvana Prints")); }

    // Launches the program with the service looked for on `port`; then prints one page as it does.
    bool launchAndPrint(AppDelegate& program, quint16 port)
    {
        program.launch(programFolder(), kScreenWidth, &settings(), port);
        closeTopLevels();
        std::optional<bool> result;
        const QObject listening;
        QObject::connect(&PelkPoster::shared(), &PelkPoster::uploadFinished, &listening,
                         [&](bool ok, const QString&) { result = ok; });
        PelkPoster::shared().postData(test::pagePng(), QStringLiteral("autoPrint.png"), QStringLiteral("Corvana"));
        waitUntil([&] { return result.has_value(); }, kWaitMs);
        return result.value_or(false);
    }
    static QStringList pagesIn(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    }
};

TEST_F(PrintServiceOwner, AListenerOfAnotherUserIsPassedBy)
{
    ForeignListener foreign;
    ASSERT_NE(foreign.port(), 0);
    AppDelegate program;
    EXPECT_TRUE(launchAndPrint(program, foreign.port()));
    EXPECT_NE(PelkPoster::shared().port(), foreign.port());
    EXPECT_EQ(pagesIn(ownFolder()).size(), 1);
}

TEST_F(PrintServiceOwner, AServiceOfAnotherFolderIsPassedBy)
{
    const QTemporaryDir otherDocuments;
    const QString otherFolder = otherDocuments.filePath(QStringLiteral("Corvana Prints"));
    PrintServiceProcess other(otherFolder);
    ASSERT_NE(other.port(), 0) << other.errors().toStdString();
    AppDelegate program;
    EXPECT_TRUE(launchAndPrint(program, other.port()));
    EXPECT_NE(PelkPoster::shared().port(), other.port());
    EXPECT_EQ(pagesIn(ownFolder()).size(), 1);
    EXPECT_TRUE(pagesIn(otherFolder).isEmpty());
}

TEST_F(PrintServiceOwner, TheUsersOwnServiceOnTheFolderIsUsed)
{
    PrintServiceProcess own(ownFolder());
    ASSERT_NE(own.port(), 0) << own.errors().toStdString();
    AppDelegate program;
    EXPECT_TRUE(launchAndPrint(program, own.port()));
    EXPECT_EQ(PelkPoster::shared().port(), own.port());
    EXPECT_EQ(pagesIn(ownFolder()).size(), 1);
}

// The program killed outright: the service it started does not stay behind for others to find.
TEST(PrintServiceLifetime, TheServiceEndsWithTheProgramThatStartedIt)
{
    qtApp();
    const QTemporaryDir documents;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANA_DOCUMENTS"), documents.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Its settings and caches stay out of the real home folder too.
    for (const char* home : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(home), documents.path());
    program.setProcessEnvironment(environment);
    program.start(QString::fromLocal8Bit(corvanaProgram()));
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    QList<qint64> services;
    const bool started = waitUntil([&] {
        services = printServicesFor(documents.path());
        return !services.isEmpty() && listening(services.first());
    }, kWaitMs);
    program.kill();
    program.waitForFinished(kWaitMs);
    ASSERT_TRUE(started) << "the program started no print service that listens";
    const bool ended = waitUntil([&] { return printServicesFor(documents.path()).isEmpty(); }, kWaitMs);
    for (const qint64 pid : printServicesFor(documents.path()))
        kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(ended) << "the print service outlived the program";
}

} // namespace
} // namespace test
} // namespace corvana
