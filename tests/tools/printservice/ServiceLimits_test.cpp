// The built print service as a child process, under what a local process can throw at it:
// floods of idle connections, uploads held open half sent, heads out of the rules; and beside
// another service keeping the same folder.
#include "app/report/PelkPoster.h"
#include "tests/app/report/PrintErrorAlerts.h"
#include "tests/support/PagePng.h"
#include "tests/support/PrintServiceProcess.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

namespace corvana {
namespace {

constexpr int kWaitMs = 60000;
constexpr qint64 kMiB = 1024 * 1024;

// A plain blocking socket connected to the service: a flood needs neither objects nor an event loop.
class RawConnection
{
public:
    // Connected within the wait, or not at all: a service that stopped accepting leaves a connect hanging.
    explicit RawConnection(quint16 port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0)
            return;
        pollfd p{fd_, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        const bool connected =
            (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EINPROGRESS)
            && ::poll(&p, 1, kWaitMs) == 1 && getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        if (!connected) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
    ~RawConnection()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    RawConnection(RawConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

    bool connected() const { return fd_ >= 0; }
    bool send(const QByteArray& bytes) const
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    // The answer's head, or what came before the service closed the connection or the wait ended.
    QByteArray answer(int timeoutMs = kWaitMs) const
    {
        QByteArray received;
        QElapsedTimer timer;
        timer.start();
        while (!received.contains("\r\n\r\n") && timer.elapsed() < timeoutMs) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            received.append(chunk, n);
        }
        return received;
    }
    // Whether the service ends the connection within the wait, without an answer being asked for.
    bool closedByService(int timeoutMs) const
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        char chunk[4096];
        while (::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
        }
        return ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT) <= 0;
    }

private:
    int fd_;
};

QByteArray uploadHead(quint16 port, qint64 length)
{
    return "POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
           "\r\nContent-Type: multipart/form-data; boundary=" + PelkPoster::kBoundary +
           "\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

// The open-file limit raised to its ceiling: a flood holds more sockets than the usual 1,024.
void raiseOpenFileLimit()
{
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

// The size of the process's address space, from the kernel's account of it.
rlim_t addressSpaceOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
    return 0;
}

class ServiceLimits : public ::testing::Test
{
protected:
    void SetUp() override { test::qtApp(); }
    void TearDown() override { test::closePrintErrorAlerts(); }

    // One upload through the program's own client; the time it took, nothing when it failed.
    std::optional<qint64> upload(quint16 port)
    {
        PelkPoster poster;
        poster.setPort(port);
        std::optional<bool> result;
        QObject::connect(&poster, &PelkPoster::uploadFinished, &poster, [&](bool ok, const QString&) { result = ok; });
        QElapsedTimer timer;
        timer.start();
        poster.postData(test::pagePng(), QStringLiteral("autoPrint.png"), QStringLiteral("Corvana"));
        test::waitUntil([&] { return result.has_value(); }, kWaitMs);
        return result.value_or(false) ? std::optional<qint64>(timer.elapsed()) : std::nullopt;
    }
    QStringList keptPages() const { return QDir(folder_.path()).entryList({QStringLiteral("*.png")}, QDir::Files); }

    QTemporaryDir folder_;
};

// The head ends at its first empty line, by one rule for its size and its line ends.
TEST_F(ServiceLimits, HeadsOutsideTheRulesAreRefused)
{
    struct Case
    {
        const char* name;
        QByteArray request;
        QByteArray status;
    };
    test::PrintServiceProcess service(folder_.path());
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    const QByteArray pad(70000, 'a');
    for (const Case& c : {Case{"head of 70,000 bytes", "GET /elsewhere HTTP/1.1\r\nHost: x\r\nX-Pad: " + pad + "\r\n\r\n",
                               "HTTP/1.1 431"},
                          Case{"lines ended by LF alone", "GET /elsewhere HTTP/1.1\nHost: x\n\n", "HTTP/1.1 400"},
                          Case{"one line ended by LF alone", "GET /elsewhere HTTP/1.1\r\nHost: x\n\r\n",
                               "HTTP/1.1 400"}}) {
        RawConnection connection(service.port());
        ASSERT_TRUE(connection.connected()) << c.name;
        ASSERT_TRUE(connection.send(c.request)) << c.name;
        const QByteArray answer = connection.answer();
        EXPECT_TRUE(answer.startsWith(c.status)) << c.name << ": " << answer.left(40).constData();
    }
    EXPECT_TRUE(upload(service.port()).has_value()) << "a request by the rules after them";
}

// A connection that sends no complete head, or its body too slowly, is closed; it holds no room.
TEST_F(ServiceLimits, ConnectionsThatStallAreClosed)
{
    test::PrintServiceProcess service(folder_.path());
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    RawConnection silent(service.port());
    RawConnection halfHead(service.port());
    RawConnection stalledBody(service.port());
    ASSERT_TRUE(silent.connected() && halfHead.connected() && stalledBody.connected());
    ASSERT_TRUE(halfHead.send("POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127"));
    ASSERT_TRUE(stalledBody.send(uploadHead(service.port(), 100 * 1024) + QByteArray(1000, 'x')));
    EXPECT_TRUE(silent.closedByService(kWaitMs)) << "a connection that sends nothing";
    EXPECT_TRUE(halfHead.closedByService(kWaitMs)) << "a head that never ends";
    EXPECT_TRUE(stalledBody.closedByService(kWaitMs)) << "a body that stopped coming";
}

// A flood of connections that send nothing: the service keeps answering, and a page gets through.
TEST_F(ServiceLimits, APageGetsThroughAFloodOfIdleConnections)
{
    constexpr int kFlood = 1500;
    raiseOpenFileLimit();
    test::PrintServiceProcess service(folder_.path());
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    std::vector<RawConnection> flood;
    flood.reserve(kFlood);
    for (int i = 0; i < kFlood; ++i) {
        flood.emplace_back(service.port());
        ASSERT_TRUE(flood.back().connected()) << "connection " << i;
    }
    EXPECT_TRUE(upload(service.port()).has_value());
    EXPECT_EQ(keptPages().size(), 1);
    EXPECT_TRUE(service.running()) << service.errors().toStdString();
}

// Uploads held open just before their end hold their bodies outside memory: under an address-space
// limit well below what they hold, the service lives on and keeps a page uploaded meanwhile.
TEST_F(ServiceLimits, UploadsHeldOpenDoNotExhaustMemory)
{
    constexpr int kHeld = 12;
    constexpr qint64 kBody = 32 * kMiB;
    rlim_t idle = 0;
    {
        test::PrintServiceProcess probe(folder_.path());
        ASSERT_NE(probe.port(), 0) << probe.errors().toStdString();
        idle = addressSpaceOf(probe.pid());
    }
    ASSERT_GT(idle, 0u);
    test::PrintServiceProcess service(folder_.path(), idle + 192 * kMiB);
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    const QByteArray chunk(kMiB, 'x');
    std::vector<RawConnection> held;
    for (int i = 0; i < kHeld; ++i) {
        held.emplace_back(service.port());
        bool sent = held.back().send(uploadHead(service.port(), kBody));
        for (qint64 n = 0; sent && n < kBody / kMiB - 1; ++n)
            sent = held.back().send(chunk);
        ASSERT_TRUE(sent) << "upload " << i << ": " << service.errors().toStdString();
    }
    EXPECT_TRUE(upload(service.port()).has_value()) << service.errors().toStdString();
    EXPECT_TRUE(service.running()) << service.errors().toStdString();
    EXPECT_EQ(keptPages().size(), 1);
}

// Two programs of one user on one Documents folder each run a service: pages arriving at both at
// once all stay, none taking another's name.
TEST_F(ServiceLimits, TwoServicesOnOneFolderKeepEveryPage)
{
    constexpr int kEach = 20;
    test::PrintServiceProcess first(folder_.path());
    test::PrintServiceProcess second(folder_.path());
    ASSERT_NE(first.port(), 0) << first.errors().toStdString();
    ASSERT_NE(second.port(), 0) << second.errors().toStdString();
    PelkPoster toFirst;
    PelkPoster toSecond;
    toFirst.setPort(first.port());
    toSecond.setPort(second.port());
    int succeeded = 0;
    int finished = 0;
    for (PelkPoster* poster : {&toFirst, &toSecond})
        QObject::connect(poster, &PelkPoster::uploadFinished, poster, [&](bool ok, const QString&) {
            ++finished;
            succeeded += ok ? 1 : 0;
        });
    const QByteArray png = test::pagePng();
    for (int i = 0; i < kEach; ++i)
        for (PelkPoster* poster : {&toFirst, &toSecond})
            poster->postData(png, QStringLiteral("autoPrint.png"), QStringLiteral("Corvana"));
    ASSERT_TRUE(test::waitUntil([&] { return finished == 2 * kEach; }, kWaitMs));
    EXPECT_EQ(succeeded, 2 * kEach);
    EXPECT_EQ(keptPages().size(), 2 * kEach);
}

} // namespace
} // namespace corvana
