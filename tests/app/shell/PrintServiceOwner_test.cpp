// The print service the program hands its pages to is its own child: a listener of another user,
// another folder or one the program did not start is passed by; a child that ends is followed by
// another, never by a listener that took its port; another user cannot upload into it; and the
// service ends with the program.
#include "app/report/PelkPoster.h"
#include "app/shell/AppDelegate.h"
#include "tests/app/report/PrintErrorAlerts.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/OtherUserChild.h"
#include "tests/support/PagePng.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/PrintServiceProcess.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace corvana {
namespace test {
namespace {

constexpr int kWaitMs = 60000;

// A listener on a loopback port (a free one when 0; else the port, once it is free), opened by
// another user in a child process that counts the connections it takes.
class ForeignListener
{
public:
    explicit ForeignListener(quint16 port = 0) : child_(kNobody, [port](int report) { listen(port, report); })
    {
        if (!child_.started() || ::read(child_.report(), &port_, sizeof port_) != sizeof port_)
            port_ = 0;
        fcntl(child_.report(), F_SETFL, O_NONBLOCK);
    }

    quint16 port() const { return port_; }
    // The connections it took so far.
    int connections()
    {
        char taken[256];
        for (ssize_t n = 0; (n = ::read(child_.report(), taken, sizeof taken)) > 0;)
            connections_ += int(n);
        return connections_;
    }

private:
    // In the child, as the other user.
    [[noreturn]] static void listen(quint16 wanted, int report)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(wanted);
        socklen_t length = sizeof address;
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const int reuse = 1;
        if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0)
            _exit(1);
        // The port a process that ended held is free a moment later.
        const timespec pause{0, 10 * 1000 * 1000};
        int tries = kWaitMs / 10;
        while (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && --tries > 0)
            nanosleep(&pause, nullptr);
        if (tries == 0 || ::listen(fd, 64) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            _exit(1);
        const quint16 port = ntohs(address.sin_port);
        if (::write(report, &port, sizeof port) != sizeof port)
            _exit(1);
        for (;;) {
            const int connection = accept(fd, nullptr, nullptr);
            if (connection >= 0 && ::write(report, "c", 1) == 1)
                ::close(connection);
        }
    }

    OtherUserChild child_;
    quint16 port_ = 0;
    int connections_ = 0;
};

// Sends the bytes to the loopback port as another user, from a child process; the answer's first bytes.
QByteArray sendAs(uid_t user, quint16 port, const QByteArray& request)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // System calls only, as after a fork of a threaded process.
        ::close(channel[0]);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const timeval wait{kWaitMs / 1000, 0};
        const int fd = (setgid(user) == 0 && setuid(user) == 0) ? socket(AF_INET, SOCK_STREAM, 0) : -1;
        if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0
            || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(1);
        for (qsizetype sent = 0; sent < request.size();) {
            const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        char answer[64];
        const ssize_t n = recv(fd, answer, sizeof answer, 0);
        if (n > 0 && ::write(channel[1], answer, size_t(n)) != n)
            _exit(1);
        _exit(0);
    }
    ::close(channel[1]);
    QByteArray answer;
    char chunk[64];
    for (ssize_t n = 0; pid > 0 && (n = ::read(channel[0], chunk, sizeof chunk)) > 0;)
        answer.append(chunk, n);
    ::close(channel[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return answer;
}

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

    // Launches the program with its service preferring `port`; then prints one page as it does.
    bool launchAndPrint(AppDelegate& program, quint16 port)
    {
        program.launch(programFolder(), kScreenWidth, &settings(), port);
        closeTopLevels();
        return print();
    }
    static bool print()
    {
        std::optional<bool> result;
        const QObject listening;
        QObject::connect(&PelkPoster::shared(), &PelkPoster::uploadFinished, &listening,
                         [&](bool ok, const QString&) { result = ok; });
        PelkPoster::shared().postData(test::pagePng(), QStringLiteral("autoPrint.png"), QStringLiteral("Corvana"));
        if (!waitUntil([&] { return result.has_value(); }, kWaitMs))
            ADD_FAILURE() << "the upload did not finish within " << kWaitMs << " ms";
        return result.value_or(false);
    }
    static QStringList pagesIn(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    }
};

TEST_F(PrintServiceOwner, AListenerOfAnotherUserIsPassedBy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a listener of another user takes root to start";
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

// Even the user's own service on the folder: it cannot show that it is the program's.
TEST_F(PrintServiceOwner, AServiceTheProgramDidNotStartIsPassedBy)
{
    PrintServiceProcess own(ownFolder());
    ASSERT_NE(own.port(), 0) << own.errors().toStdString();
    AppDelegate program;
    EXPECT_TRUE(launchAndPrint(program, own.port()));
    EXPECT_NE(PelkPoster::shared().port(), own.port());
    EXPECT_EQ(pagesIn(ownFolder()).size(), 1);
}

// The program's service ends and another user takes its port: the pages that follow go to a
// service the program starts anew, none to the other user's listener.
TEST_F(PrintServiceOwner, PagesFollowTheServiceWhenItEnds)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a listener of another user takes root to start";
    constexpr int kPages = 4;
    AppDelegate program;
    ASSERT_TRUE(launchAndPrint(program, silentPrintPort()));
    const quint16 first = quint16(PelkPoster::shared().port());
    const QList<qint64> services = printServicesFor(docs.path());
    ASSERT_EQ(services.size(), 1);
    kill(pid_t(services.first()), SIGKILL);
    ForeignListener foreign(first);
    ASSERT_EQ(foreign.port(), first) << "the other user took the port";
    for (int i = 0; i < kPages; ++i)
        EXPECT_TRUE(print()) << "page " << i;
    EXPECT_EQ(foreign.connections(), 0);
    EXPECT_NE(PelkPoster::shared().port(), first);
    EXPECT_EQ(pagesIn(ownFolder()).size(), kPages + 1);
}

// The program's service ends: another is started without waiting for a page.
TEST_F(PrintServiceOwner, AServiceThatEndsIsStartedAgain)
{
    AppDelegate program;
    ASSERT_TRUE(launchAndPrint(program, silentPrintPort()));
    const QList<qint64> first = printServicesFor(docs.path());
    ASSERT_EQ(first.size(), 1);
    kill(pid_t(first.first()), SIGKILL);
    QList<qint64> now;
    EXPECT_TRUE(waitUntil([&] {
        now = printServicesFor(docs.path());
        return now.size() == 1 && now != first && listening(now.first());
    }, kWaitMs)) << "no service was started after the first ended";
}

// Another user of this machine uploads into the program's service: without its key, or with a
// guessed one, the upload is refused and nothing is kept.
TEST_F(PrintServiceOwner, AnotherUserCannotUploadPages)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an upload as another user takes root to send";
    AppDelegate program;
    ASSERT_TRUE(launchAndPrint(program, silentPrintPort()));
    const quint16 port = quint16(PelkPoster::shared().port());
    const QByteArray body = PelkPoster::multipartBody(test::pagePng(), QStringLiteral("autoPrint.png"));
    for (const QByteArray& key : {QByteArray(), QByteArray("Authorization: Bearer 0123456789abcdef\r\n")}) {
        const QByteArray request = "POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\n" + key
                                   + "Content-Type: multipart/form-data; boundary=" + PelkPoster::kBoundary
                                   + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        const QByteArray answer = sendAs(kNobody, port, request);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 401")) << key.constData() << ": " << answer.constData();
    }
    EXPECT_EQ(pagesIn(ownFolder()).size(), 1) << "the program's own page only";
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
    diesWithThisProcess(program);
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
