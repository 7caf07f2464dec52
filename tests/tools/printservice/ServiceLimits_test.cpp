// The built print service as a child process, under what a local process can throw at it:
// floods of idle connections, uploads held open half sent or sent without a byte of their body,
// heads out of the rules, images larger than a page, a low open-file limit; and beside another
// service keeping the same folder.
#include "app/report/PelkPoster.h"
#include "tests/app/report/PrintErrorAlerts.h"
#include "tests/support/PagePng.h"
#include "tests/support/PrintServiceProcess.h"
#include "tests/support/QtApp.h"
#include "tools/printservice/LoopbackUploadServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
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
#include <csignal>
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
    // Whether an answer, or the end of the connection, is there to be read now.
    bool answerWaiting() const
    {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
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

QByteArray uploadHead(const test::PrintServiceProcess& service, qint64 length)
{
    return "POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(service.port()) +
           "\r\nAuthorization: Bearer " + service.key() +
           "\r\nContent-Type: multipart/form-data; boundary=" + PelkPoster::kBoundary +
           "\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

// A request for the folder that leaves the connection open for the next.
QByteArray folderRequest(const test::PrintServiceProcess& service)
{
    return "GET /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(service.port())
           + "\r\nAuthorization: Bearer " + service.key() + "\r\n\r\n";
}

// Connections that each declare a body of `length` and send `sent` of it, then nothing more.
std::vector<RawConnection> uploads(const test::PrintServiceProcess& service, qsizetype count, qint64 length,
                                   const QByteArray& sent = {})
{
    std::vector<RawConnection> connections;
    for (qsizetype i = 0; i < count; ++i) {
        connections.emplace_back(service.port());
        // A connection the service refused at once may fail to take its bytes.
        connections.back().send(uploadHead(service, length) + sent);
    }
    return connections;
}

// How many of the connections the service has closed by now.
qsizetype closedByService(const std::vector<RawConnection>& connections)
{
    return std::count_if(connections.cbegin(), connections.cend(),
                         [](const RawConnection& c) { return c.closedByService(0); });
}

void expectAnswers(const std::vector<RawConnection>& connections, const QByteArray& status)
{
    for (const RawConnection& connection : connections) {
        const QByteArray answer = connection.answer();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 " + status)) << answer.left(40).constData();
    }
}

// An image as PNG.
QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A white colour image of the size: small on the wire, large once decoded.
QByteArray whitePng(const QSize& size)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    return pngOf(image);
}

// Grey noise of the size, from a fixed seed: an image that costs its full size to decode and keep.
QByteArray noisePng(const QSize& size)
{
    QImage image(size, QImage::Format_Grayscale8);
    QRandomGenerator noise(20261216);
    for (int y = 0; y < size.height(); ++y)
        noise.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), size.width() / 4);
    return pngOf(image);
}

// A service that waits long for bytes, so that only the rules under test close connections.
const QStringList kPatientService{QStringLiteral("--progress-ms"), QStringLiteral("120000")};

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
    std::optional<qint64> upload(const test::PrintServiceProcess& service)
    {
        PelkPoster poster;
        poster.setPort(service.port());
        poster.setKey(service.key());
        std::optional<bool> result;
        QObject::connect(&poster, &PelkPoster::uploadFinished, &poster, [&](bool ok, const QString&) { result = ok; });
        QElapsedTimer timer;
        timer.start();
        poster.postData(test::pagePng(), QStringLiteral("autoPrint.png"), QStringLiteral("Corvana"));
        if (!test::waitUntil([&] { return result.has_value(); }, kWaitMs))
            ADD_FAILURE() << "an upload did not end within " << kWaitMs / 1000 << " s";
        return result.value_or(false) ? std::optional<qint64>(timer.elapsed()) : std::nullopt;
    }
    // A page printed again, as a user would, until it gets through; whether it did within the wait.
    bool pageGetsThrough(const test::PrintServiceProcess& service)
    {
        return test::waitUntil([&] { return upload(service).has_value(); }, kWaitMs);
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
    EXPECT_TRUE(upload(service).has_value()) << "a request by the rules after them";
}

// A connection that sends no complete head, or stops sending its body, is closed; it holds no
// room, however long a body its head declared.
TEST_F(ServiceLimits, ConnectionsThatStallAreClosed)
{
    test::PrintServiceProcess service(folder_.path(), RLIM_INFINITY, test::PrintServiceProcess::kDesktopOpenFiles,
                                      {QStringLiteral("--progress-ms"), QStringLiteral("3000")});
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    RawConnection silent(service.port());
    RawConnection halfHead(service.port());
    RawConnection stalledBody(service.port());
    RawConnection stalledLargeBody(service.port());
    ASSERT_TRUE(silent.connected() && halfHead.connected() && stalledBody.connected() && stalledLargeBody.connected());
    ASSERT_TRUE(halfHead.send("POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127"));
    ASSERT_TRUE(stalledBody.send(uploadHead(service, 100 * 1024) + QByteArray(1000, 'x')));
    ASSERT_TRUE(stalledLargeBody.send(uploadHead(service, 32 * kMiB)));
    EXPECT_TRUE(silent.closedByService(kWaitMs)) << "a connection that sends nothing";
    EXPECT_TRUE(halfHead.closedByService(kWaitMs)) << "a head that never ends";
    EXPECT_TRUE(stalledBody.closedByService(kWaitMs)) << "a body that stopped coming";
    EXPECT_TRUE(stalledLargeBody.closedByService(kWaitMs)) << "a large body of which nothing came";
}

// A flood beyond the cap: the service holds the cap's worth, closing the earliest idle ones.
TEST_F(ServiceLimits, HoldsNoMoreConnectionsThanItsCap)
{
    constexpr qsizetype kFlood = 300;
    raiseOpenFileLimit();
    test::PrintServiceProcess service(folder_.path(), RLIM_INFINITY, test::PrintServiceProcess::kDesktopOpenFiles,
                                      kPatientService);
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    std::vector<RawConnection> flood;
    for (qsizetype i = 0; i < kFlood; ++i) {
        flood.emplace_back(service.port());
        ASSERT_TRUE(flood.back().connected()) << "connection " << i;
    }
    qsizetype closed = 0;
    EXPECT_TRUE(test::waitUntil([&] {
        closed = closedByService(flood);
        return closed >= kFlood - LoopbackUploadServer::kMaxConnections;
    }, kWaitMs)) << "the service closed only " << closed << " of the flood within " << kWaitMs / 1000 << " s";
    EXPECT_EQ(closed, kFlood - LoopbackUploadServer::kMaxConnections);
}

// As many uploads as the service holds, each stopped after its head: they give way to a page.
TEST_F(ServiceLimits, StalledUploadsGiveWayToAPage)
{
    test::PrintServiceProcess service(folder_.path(), RLIM_INFINITY, test::PrintServiceProcess::kDesktopOpenFiles,
                                      kPatientService);
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    const std::vector<RawConnection> stalled = uploads(service, LoopbackUploadServer::kMaxConnections, 32 * kMiB);
    EXPECT_TRUE(pageGetsThrough(service)) << service.errors().toStdString();
    EXPECT_EQ(keptPages().size(), 1);
}

// Under a low open-file limit, uploads held open mid-body, each with its body in a temporary
// file, leave the service able to accept: a page gets through.
TEST_F(ServiceLimits, UploadsHeldOpenUnderALowFileLimitLeaveRoomForAPage)
{
    constexpr rlim_t kOpenFiles = 256;
    test::PrintServiceProcess service(folder_.path(), RLIM_INFINITY, kOpenFiles, kPatientService);
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    const std::vector<RawConnection> held
        = uploads(service, LoopbackUploadServer::kMaxConnections, kMiB, QByteArray(100 * 1024, 'x'));
    EXPECT_TRUE(pageGetsThrough(service)) << service.errors().toStdString();
    EXPECT_TRUE(service.running()) << service.errors().toStdString();
    EXPECT_EQ(keptPages().size(), 1);
}

// Images larger than any page are refused from their head, before a decode costs the service
// seconds: a flood of them keeps nothing and holds up no page.
TEST_F(ServiceLimits, ImagesLargerThanAPageAreRefusedUndecoded)
{
    constexpr int kLarge = 12;
    test::PrintServiceProcess service(folder_.path());
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    const QByteArray body = PelkPoster::multipartBody(whitePng(QSize(5600, 5600)), QStringLiteral("autoPrint.png"));
    const std::vector<RawConnection> large = uploads(service, kLarge, body.size(), body);
    EXPECT_TRUE(upload(service).has_value()) << service.errors().toStdString();
    expectAnswers(large, "413");
    EXPECT_EQ(keptPages().size(), 1);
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
    EXPECT_TRUE(upload(service).has_value());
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
        bool sent = held.back().send(uploadHead(service, kBody));
        for (qint64 n = 0; sent && n < kBody / kMiB - 1; ++n)
            sent = held.back().send(chunk);
        ASSERT_TRUE(sent) << "upload " << i << ": " << service.errors().toStdString();
    }
    EXPECT_TRUE(upload(service).has_value()) << service.errors().toStdString();
    EXPECT_TRUE(service.running()) << service.errors().toStdString();
    EXPECT_EQ(keptPages().size(), 1);
}

// Pages are kept on a thread of their own, smaller ones first: a normal page printed while large
// ones wait is answered before the last of them.
TEST_F(ServiceLimits, ANormalPageDoesNotWaitBehindLargeOnes)
{
    constexpr int kLarge = 6;
    test::PrintServiceProcess service(folder_.path());
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    const QByteArray body = PelkPoster::multipartBody(noisePng(QSize(3600, 2600)), QStringLiteral("large.png"));
    const std::vector<RawConnection> large = uploads(service, kLarge, body.size(), body);
    ASSERT_TRUE(upload(service).has_value()) << service.errors().toStdString();
    EXPECT_TRUE(std::any_of(large.cbegin(), large.cend(), [](const RawConnection& c) { return !c.answerWaiting(); }))
        << "every large page was answered before the normal one";
    expectAnswers(large, "200");
    EXPECT_EQ(keptPages().size(), kLarge + 1);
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
    toFirst.setKey(first.key());
    toSecond.setPort(second.port());
    toSecond.setKey(second.key());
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

class PrivateFolder : public ServiceLimits
{
};

// Clients connected and yet to send their requests hold every place; connections closed before
// the service took them from its queue, as a flood's mostly are, close none of them: only the
// program's next connection takes the place of the one silent longest.
TEST_F(PrivateFolder, ConnectionsClosedBeforeTheyAreTakenTakeNoOnesPlace)
{
    // More than are closed at one go: the service goes on taking its queue after them.
    constexpr int kClosed = 2 * LoopbackUploadServer::kClosedBatch + 1;
    raiseOpenFileLimit();
    test::PrintServiceProcess service(folder_.path(), RLIM_INFINITY, test::PrintServiceProcess::kDesktopOpenFiles,
                                      kPatientService);
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    std::vector<RawConnection> silent;
    for (qsizetype i = 0; i + 1 < LoopbackUploadServer::kMaxConnections; ++i) {
        silent.emplace_back(service.port());
        ASSERT_TRUE(silent.back().connected()) << "connection " << i;
    }
    // Answered, the last place is taken: every silent one before it was let in.
    RawConnection last(service.port());
    ASSERT_TRUE(last.send(folderRequest(service)));
    ASSERT_TRUE(last.answer().startsWith("HTTP/1.1 200"));
    // Stopped, the service takes nothing from its queue while they come and go.
    ASSERT_EQ(::kill(pid_t(service.pid()), SIGSTOP), 0);
    for (int i = 0; i < kClosed; ++i)
        ASSERT_TRUE(RawConnection(service.port()).connected()) << "closed connection " << i;
    RawConnection next(service.port());
    ASSERT_TRUE(next.send(folderRequest(service)));
    ASSERT_EQ(::kill(pid_t(service.pid()), SIGCONT), 0);
    EXPECT_TRUE(next.answer().startsWith("HTTP/1.1 200"));
    // The closing of the one that gave way may reach this end after the answer on a busy machine.
    qsizetype closed = 0;
    EXPECT_TRUE(test::waitUntil([&] {
        closed = closedByService(silent);
        return closed > 0;
    }, kWaitMs)) << "no silent connection gave way within " << kWaitMs / 1000 << " s";
    EXPECT_EQ(closed, 1) << closed << " silent connections were closed, where one had to give way";
    EXPECT_TRUE(silent.front().closedByService(0)) << "the one silent longest gave way to the program's";
}

} // namespace
} // namespace corvana
