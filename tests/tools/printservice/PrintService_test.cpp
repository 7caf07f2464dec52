/*
 * Runs the print service in-process and checks what it keeps, refuses and answers. Pages reach it
 * by two routes: the application's own upload client, which yields only success or failure, and
 * raw requests on a socket, where the test decides how the bytes are cut and reads the answer
 * itself. A test starts the service first, since that sets the port both routes connect to, and
 * then looks at the answer and at the files in the service's folder. The last test works on the
 * bare upload server instead, to see how it treats a peer that is not loopback.
 */
#include "app/report/PelkPoster.h"
#include "tools/printservice/LoopbackUploadServer.h"
#include "tools/printservice/PrintService.h"
#include "tools/printservice/RequestHead.h"
#include "tests/app/report/PrintErrorAlerts.h"
#include "tests/support/PagePng.h"
#include "tests/support/QtApp.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>
#include <QFileInfo>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace corvana {
namespace {

using test::pagePng;

// An SVG that draws a picture file of this machine into the page.
QByteArray localFileSvg()
{
    static const QTemporaryDir folder; // lives as long as the test program, removed at its end
    const QString secret = folder.filePath(QStringLiteral("secret.png"));
    // The picture really exists and can be read, so the link in the SVG points at something that
    // could be drawn.
    QImage(QSize(40, 40), QImage::Format_RGB32).save(secret);
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='40' "
           "height='40'><image width='40' height='40' xlink:href='"
           + QUrl::fromLocalFile(secret).toEncoded() + "'/></svg>";
}

// The usual test page encoded again as JPEG. It is uploaded under a .png name, so only its bytes
// tell that it is no PNG.
QByteArray jpegPage()
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage::fromData(pagePng()).save(&buffer, "JPEG");
    return jpeg;
}

// Each test holds its service in a local variable, so the service is gone before the fixture's
// folder is removed.
class PrintServiceUpload : public ::testing::Test
{
protected:
    void SetUp() override { test::qtApp(); }
    void TearDown() override { test::closePrintErrorAlerts(); }

    // A service on a free port keeping its pages in `kept`.
    std::unique_ptr<PrintService> startService(PrintService::PrintMode mode = PrintService::PrintMode::Keep,
                                               qint64 maxBodyBytes = 1024 * 1024)
    {
        PrintService::Options options;
        options.folder = kept();
        // Port 0 lets the system pick a free one; start() returns the port picked, and upload()
        // and exchange() connect to it.
        options.port = 0;
        options.maxBodyBytes = maxBodyBytes;
        options.print = mode;
        auto service = std::make_unique<PrintService>(options);
        port_ = service->start();
        EXPECT_NE(port_, 0);
        return service;
    }

    // Uploads through the application's client; true when it reported success.
    bool upload(const QByteArray& data, const QString& name)
    {
        // The client reports by signal, so the call waits until the result is set. A client that
        // never reports also gives false, but the failed expectation marks the test, so silence
        // does not pass for a refusal.
        PelkPoster poster;
        poster.setPort(port_);
        std::optional<bool> result;
        QObject::connect(&poster, &PelkPoster::uploadFinished, &poster, [&](bool ok, const QString&) { result = ok; });
        poster.postData(data, name, QStringLiteral("Corvana"));
        EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        return result.value_or(false);
    }

    // Writes a raw request, in the chunks given, on a new connection and collects the answer until
    // `complete` holds for it or the service closes the connection.
    QByteArray exchange(const QList<QByteArray>& chunks,
                        const std::function<bool(const QByteArray&)>& complete = headEnded)
    {
        // Unlike upload(), this shows the answer's bytes and can send requests the client would
        // not make.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        if (!socket.waitForConnected(test::kDefaultWaitMs)) {
            ADD_FAILURE() << "no connection: " << socket.errorString().toStdString();
            return {};
        }
        for (const QByteArray& chunk : chunks) {
            socket.write(chunk);
            // Each chunk is handed to the system before the next is queued, so the cuts a test
            // asks for are not joined in the socket's own buffer.
            EXPECT_TRUE(socket.waitForBytesWritten(test::kDefaultWaitMs)) << socket.errorString().toStdString();
        }
        QByteArray answer;
        EXPECT_TRUE(test::waitUntil([&] {
            answer += socket.readAll();
            return complete(answer) || socket.state() == QAbstractSocket::UnconnectedState;
        }, 30000)) << answer.constData();
        // Adds what arrived after the last check of the condition.
        return answer + socket.readAll();
    }
    // Enough for a status line; the answer's body may still be on its way.
    static bool headEnded(const QByteArray& answer) { return answer.contains("\r\n\r\n"); }
    // Never satisfied, so exchange() ends when the service closes the connection. The request has
    // to ask for that with "Connection: close", or the wait runs its full 30 seconds and fails.
    static bool untilClosed(const QByteArray&) { return false; }

    // One level below the temporary folder, so a name that climbs out with "../" would still land
    // inside it, where a test can look.
    QString kept() const { return root_.filePath(QStringLiteral("kept")); }
    QStringList keptFiles(const QString& pattern = QStringLiteral("*")) const
    {
        // A folder that does not exist gives an empty list, the same as an empty one.
        return QDir(kept()).entryList({pattern}, QDir::Files, QDir::Name);
    }

    QTemporaryDir root_;
    quint16 port_ = 0;
};

TEST_F(PrintServiceUpload, KeepsEachUploadedPageAsItsOwnPng)
{
    // The same name is sent twice: the second page must not replace the first, so the stored names
    // carry something before "_autoPrint.png".
    const auto service = startService();
    const QByteArray png = pagePng();
    ASSERT_TRUE(upload(png, QStringLiteral("autoPrint.png")));
    ASSERT_TRUE(upload(png, QStringLiteral("autoPrint.png")));
    const QStringList files = keptFiles();
    ASSERT_EQ(files.size(), 2) << files.join(u',').toStdString();
    for (const QString& file : files) {
        EXPECT_TRUE(file.endsWith(QStringLiteral("_autoPrint.png"))) << file.toStdString();
        const QImage stored(QDir(kept()).filePath(file));
        // Pages carry patients' data: the service's user alone reads them.
        constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                     | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                     | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_EQ(QFileInfo(QDir(kept()).filePath(file)).permissions() & kOthers, QFileDevice::Permissions())
            << file.toStdString();
        // Both sides are brought to one pixel format, so the comparison is of the pixels and not
        // of how each image was loaded.
        EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32), QImage::fromData(png).convertToFormat(QImage::Format_ARGB32));
    }
}

TEST_F(PrintServiceUpload, RefusesWhatItMustNotKeep)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        QString fileName;
    };
    const QByteArray png = pagePng();
    // The 300 bytes above the page leave room for the multipart wrapping. The oversized case adds
    // 400 bytes to the page, so it is 100 over before any wrapping.
    const auto service = startService(PrintService::PrintMode::Keep, png.size() + 300);
    for (const Case& c : {Case{"name leaving the folder", png, QStringLiteral("../escape.png")},
                          Case{"name with a folder", png, QStringLiteral("sub/page.png")},
                          Case{"parent folder", png, QStringLiteral("..")},
                          Case{"not an image", QByteArray("plain text"), QStringLiteral("page.png")},
                          Case{"picture that reads a local file", localFileSvg(), QStringLiteral("page.png")},
                          Case{"JPEG page", jpegPage(), QStringLiteral("page.png")},
                          Case{"name too long in bytes", png, QString(150, QChar(0xe9)) + QStringLiteral(".png")},
                          Case{"empty page", QByteArray(), QStringLiteral("page.png")},
                          Case{"body over the limit", png + QByteArray(400, 'x'), QStringLiteral("page.png")}}) {
        EXPECT_FALSE(upload(c.data, c.fileName)) << c.name;
        EXPECT_TRUE(keptFiles().isEmpty()) << c.name;
    }
    // This is where "../escape.png" would land, seen from the kept folder; keptFiles() would not
    // show it.
    EXPECT_FALSE(QFile::exists(root_.filePath(QStringLiteral("escape.png"))));
    // The limit leaves room for a page of its size.
    EXPECT_TRUE(upload(png, QStringLiteral("page.png")));
}

// The size is refused from the request head: the answer comes before any body is sent.
TEST_F(PrintServiceUpload, AnswersAnOversizedHeadWith413)
{
    // The head declares 50,000,000 bytes against a limit of 1000 and no body follows. A service
    // waiting for the body would leave exchange() without an answer until it times out.
    const auto service = startService(PrintService::PrintMode::Keep, 1000);
    const QByteArray answer
        = exchange({"POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                    "Content-Type: multipart/form-data; boundary=Corvana_PrintControl_PostRequest\r\n"
                    "Content-Length: 50000000\r\n\r\n"});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.constData();
}

// A body far over the limit behind a small length in a folded line is refused at its head.
TEST_F(PrintServiceUpload, AFoldedLengthIsRefusedAtTheHead)
{
    // A line that begins with a space continues the header before it, so "Content-Length: 1" is
    // part of X-Note's value. The length that counts is the 100,000,000 further down.
    const auto service = startService(PrintService::PrintMode::Keep, 1000);
    const QByteArray answer
        = exchange({"POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Note: a\r\n Content-Length: 1\r\n"
                    "Content-Type: multipart/form-data; boundary=Corvana_PrintControl_PostRequest\r\n"
                    "Content-Length: 100000000\r\n\r\n"});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.constData();
    EXPECT_TRUE(keptFiles().isEmpty());
}

// Requests follow one another on a connection, however their bytes are cut; each is answered in turn.
TEST_F(PrintServiceUpload, AnswersEachRequestOfAConnectionInTurn)
{
    struct Case
    {
        const char* name;
        QList<QByteArray> chunks;
        QList<QByteArray> statuses;
    };
    const QByteArray body = PelkPoster::multipartBody(pagePng(), QStringLiteral("page.png"));
    const QByteArray head = "POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: multipart/form-data; boundary=Corvana_PrintControl_PostRequest\r\n"
                            "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    const QByteArray tooLarge = "POST /jQueryUpload/upload/ HTTP/1.1\r\nContent-Length: 90000\r\n\r\n";
    // The limit is exactly one body, so a body of just that size must pass, and two on one
    // connection must not be added together.
    const auto service = startService(PrintService::PrintMode::Keep, body.size());
    // In the second case the first chunk stops 50 bytes into the first body; the next brings its
    // rest, the whole second head and 7 bytes of the second body; the last brings what remains.
    for (const Case& c : {Case{"two pages at once", {head + body + head + body}, {"200", "200"}},
                          Case{"body cut, the next request behind its end",
                               {head + body.left(50), body.mid(50) + head + body.left(7), body.mid(7)}, {"200", "200"}},
                          Case{"a page, then a head declaring too much", {head + body + tooLarge}, {"200", "413"}}}) {
        SCOPED_TRACE(c.name);
        // Waits for as many status lines as the case expects, because the first answer's head
        // alone would end the default wait.
        const QByteArray answers
            = exchange(c.chunks, [&](const QByteArray& got) { return got.count("HTTP/1.1 ") == c.statuses.size(); });
        QList<QByteArray> statuses;
        // "HTTP/1.1 " is 9 characters long, so the three after it are the status code, collected
        // in the order the answers came.
        for (qsizetype at = answers.indexOf("HTTP/1.1 "); at >= 0; at = answers.indexOf("HTTP/1.1 ", at + 1))
            statuses.append(answers.mid(at + 9, 3));
        EXPECT_EQ(statuses, c.statuses) << c.name;
    }
}

TEST_F(PrintServiceUpload, TellsWhichFolderItKeepsPagesIn)
{
    const auto service = startService();
    // The JSON stands in the body, so the whole answer is needed and not just its head.
    const QByteArray answer
        = exchange({"GET /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"}, untilClosed);
    ASSERT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.constData();
    const QJsonObject told = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
    // The canonical path has symbolic links resolved, which matters where the temporary folder is
    // reached through one.
    EXPECT_EQ(told.value(QStringLiteral("folder")).toString(), QFileInfo(kept()).canonicalFilePath());
}

TEST_F(PrintServiceUpload, OtherPathsAreNotFound)
{
    const auto service = startService();
    const QByteArray answer = exchange({"POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << answer.constData();
}

TEST_F(PrintServiceUpload, PrintsEachPageWhenAsked)
{
    const auto service = startService(PrintService::PrintMode::Pdf);
    ASSERT_TRUE(upload(pagePng(), QStringLiteral("event.png")));
    // Looked for as soon as the upload reports success, so the PDF has to be there by then, beside
    // the PNG and not in its place.
    const QStringList pdfs = keptFiles(QStringLiteral("*.pdf"));
    ASSERT_EQ(pdfs.size(), 1);
    QFile pdf(QDir(kept()).filePath(pdfs.first()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_EQ(keptFiles(QStringLiteral("*.png")).size(), 1);
}

// A connection from another address is closed before anything is read. Run on this
// machine's own network address, as no other machine is at hand.
TEST(LoopbackUploadServer, ClosesConnectionsFromOtherAddresses)
{
    test::qtApp();
    QHostAddress outside;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            outside = address;
    if (outside.isNull())
        GTEST_SKIP() << "no network address besides loopback";
    int answered = 0;
    // The handler counts and answers whatever request reaches it, so a count of zero shows that
    // none did.
    LoopbackUploadServer server({1000}, [&](const RequestHead&, const QByteArray&, const UploadConnection::Reply& reply) {
        ++answered;
        reply(QHttpServerResponse(QHttpServerResponse::StatusCode::Ok));
    });
    ASSERT_TRUE(server.listen(outside, 0));
    QTcpSocket socket;
    // Connecting to the machine's own network address makes that address the peer's too, so the
    // server sees a caller that is not loopback.
    socket.connectToHost(outside, server.serverPort());
    ASSERT_TRUE(socket.waitForConnected(test::kDefaultWaitMs));
    // A complete request with an empty body: nothing more is needed for an answer, so its absence
    // comes from the closed connection.
    socket.write("POST /jQueryUpload/upload/ HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(test::waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(answered, 0);
}

} // namespace
} // namespace corvana
