/*
 * Checks the HTTP upload of PelkPoster from end to end: the bytes it sends, the address it uses,
 * and the one result and message it gives for an upload. A RawHttpListener on a loopback port
 * plays the print service, so a test sets the poster's port before it sends. The fixture's post()
 * runs the event loop until the awaited uploadFinished signals are in, returns their flags and
 * leaves their messages in told. Expected bodies are put together by frame() from literal text,
 * apart from the poster's own multipartBody().
 */
#include "app/report/PelkPoster.h"
#include "tests/app/report/PrintErrorAlerts.h"
#include "tests/app/report/RawHttpListener.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::RawHttpListener;

class Upload : public ::testing::Test
{
protected:
    // Replies arrive through the Qt event loop and anyMessageBox() asks QApplication for its
    // widgets, so the application must exist before a test body runs.
    void SetUp() override { test::qtApp(); }
    void TearDown() override { test::closePrintErrorAlerts(); }

    // Posts each upload and waits until all have finished; what the user was told goes to `told`.
    QList<bool> post(PelkPoster& poster, const QList<QPair<QByteArray, QString>>& uploads)
    {
        QList<bool> results;
        // told outlives the call, so it is emptied here; otherwise a second post() in one test
        // would count the messages of the first.
        told.clear();
        const QObject listening;   // ends the connection with this call
        // The lambda refers to the local results. As context object, listening is declared after
        // results and so destroyed before it, which means no late signal can write to a dead list.
        QObject::connect(&poster, &PelkPoster::uploadFinished, &listening, [&](bool ok, const QString& message) {
            results.append(ok);
            told.append(message);
        });
        // The connection is made before the first postData(), so even a failure signalled at once
        // is counted.
        for (const auto& [data, name] : uploads)
            poster.postData(data, name, QStringLiteral("job"));
        // This is an EXPECT because ASSERT macros cannot be used in a function that returns a
        // value; on a timeout the caller gets the shorter list and its own comparison fails too.
        EXPECT_TRUE(test::waitUntil([&] { return results.size() == uploads.size(); }));
        // Events already queued run before the return, so a second signal for the same upload
        // shows up as a surplus entry.
        QApplication::processEvents();
        return results;
    }

    QStringList told;
};

// No box of any kind: a print is made while a test runs.
bool anyMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            return true;
    return false;
}

struct BodyCase
{
    const char* name;
    QByteArray data;
    QString fileName;
    QByteArray body;
};

// The delimiter is two hyphens plus the boundary named in the Content-Type header, and the closing
// one has two more hyphens at its end. The two must stay in step with the header value expected
// below.
const char* const kFrameHead = "\r\n--Corvana_PrintControl_PostRequest\r\nContent-Disposition: form-data; name=\"";
const char* const kFrameTail = "\r\n--Corvana_PrintControl_PostRequest--\r\n";

// Builds the expected body. The name goes in twice and unchanged, so the caller passes it already
// cleaned and in UTF-8.
QByteArray frame(const QByteArray& quotedName, const QByteArray& data)
{
    return QByteArray(kFrameHead) + quotedName + "\"; filename=\"" + quotedName +
           "\"\r\nContent-Type:application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n" + data +
           kFrameTail;
}

// The PNG bytes carry an explicit length of 16 because they contain zero bytes; without it
// QByteArray would stop at the first zero, after 8 bytes.
const QList<BodyCase> kBodies = {
    {"png page", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), QStringLiteral("autoPrint.png"),
     frame("autoPrint.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
    {"empty data still sends the whole frame", QByteArray(), QStringLiteral("autoPrint.png"), frame("autoPrint.png", {})},
    {"blanks stay inside the quotes", QByteArray("x"), QStringLiteral("event page 3.png"), frame("event page 3.png", "x")},
    // A name must not end the header or its quoted value.
    {"CR LF and quotes are dropped from the name", QByteArray("x"), QStringLiteral("a\"b\r\nX-Injected: 1.png"),
     frame("abX-Injected: 1.png", "x")},
    {"UTF-8 name", QByteArray("x"), QString::fromUtf8("心电图.png"), frame(QString::fromUtf8("心电图.png").toUtf8(), "x")},
};

TEST_F(Upload, SendsTheExactMultipartRequest)
{
    RawHttpListener listener;
    PelkPoster poster;
    poster.setPort(listener.port());
    for (const BodyCase& c : kBodies) {
        // Listener and poster serve all the cases, so the count taken here shows that a case adds
        // exactly one request.
        const qsizetype before = listener.requests().size();
        EXPECT_EQ(PelkPoster::multipartBody(c.data, c.fileName), c.body) << c.name;
        EXPECT_EQ(post(poster, {{c.data, c.fileName}}), QList<bool>{true}) << c.name;
        // An ASSERT, since last() must not be called on an empty list.
        ASSERT_EQ(listener.requests().size(), before + 1) << c.name;
        const RawHttpListener::Request& request = listener.requests().last();
        EXPECT_TRUE(request.head.startsWith("POST /jQueryUpload/upload/ HTTP/1.1\r\n")) << request.head.constData();
        EXPECT_EQ(RawHttpListener::header(request.head, "Content-Type"),
                  "multipart/form-data; boundary=Corvana_PrintControl_PostRequest");
        EXPECT_EQ(RawHttpListener::header(request.head, "Host"), "127.0.0.1:" + QByteArray::number(listener.port()));
        EXPECT_EQ(request.body, c.body) << c.name;
    }
    EXPECT_TRUE(test::printErrorAlerts().isEmpty());
}

TEST_F(Upload, DefaultsToPort9898OnLoopback)
{
    const PelkPoster poster;
    EXPECT_EQ(poster.uploadUrl().toString(), QStringLiteral("http://127.0.0.1:9898/jQueryUpload/upload/"));
}

TEST_F(Upload, TwoQuickUploadsAreBothSent)
{
    RawHttpListener listener;
    PelkPoster poster;
    poster.setPort(listener.port());
    // Calls postData() directly, as post() would wait and leave no chance to look at task()
    // between the two uploads.
    poster.postData("first", QStringLiteral("a.png"), QString());
    const QNetworkReply* first = poster.task();
    poster.postData("second", QStringLiteral("b.png"), QString());
    ASSERT_NE(poster.task(), nullptr);
    // The first reply is compared by address only and never dereferenced, so it does not matter
    // whether it still exists.
    EXPECT_NE(poster.task(), first);
    EXPECT_EQ(poster.task()->request().url(), poster.uploadUrl());
    EXPECT_TRUE(test::waitUntil([&] { return listener.requests().size() == 2; }));
    QList<QByteArray> bodies;
    for (const auto& request : listener.requests())
        bodies.append(request.body);
    // The two requests may arrive in either order, so the bodies are looked up rather than
    // compared by position.
    EXPECT_TRUE(bodies.contains(frame("a.png", "first")));
    EXPECT_TRUE(bodies.contains(frame("b.png", "second")));
}

// Each upload tells the user once where the page went, from the service's answer, or why it
// went nowhere; an error status counts as a failure.
TEST_F(Upload, EachUploadTellsOnceWhereThePageWent)
{
    struct Case
    {
        const char* name;
        int status;   // 0: nothing listens
        QByteArray answer;
        bool ok;
        QString told;   // for no listener: how it starts
    };
    // The user is told the name from the answer, not the uploaded one: the second upload is b.png,
    // yet its expected message still ends in _a.png.
    const QByteArray keptFile = R"({"files":[{"name":"20261215-101010-0001_a.png"}]})";
    const QByteArray printedFile = R"({"files":[{"name":"20261215-101010-0001_a.png"}],"printer":"Ward-3"})";
    for (const Case& c :
         {Case{"printed", 200, printedFile, true, QStringLiteral("Sent to printer Ward-3")},
          Case{"kept, no printer", 201, keptFile, true,
               QStringLiteral("No printer: kept as Documents/Corvana Prints/20261215-101010-0001_a.png")},
          Case{"refused by the service", 413, {}, false, QStringLiteral("Print Error: The print service answered 413.")},
          Case{"not printed", 500, "the page could not be printed", false,
               QStringLiteral("Print Error: the page could not be printed")},
          Case{"no listener", 0, {}, false, QStringLiteral("Print Error: ")}}) {
        // With status 0 this listener is still made, with 200, but the poster is never pointed at
        // it.
        RawHttpListener listener(c.status ? c.status : 200, c.answer);
        PelkPoster poster;
        quint16 port = listener.port();
        if (c.status == 0) {
            // A port that was just free: nothing listens there any more.
            QTcpServer probe;
            // Port 0 lets the system pick a free port; the probe gives it up again when it is
            // destroyed at the end of this block.
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        poster.setPort(port);
        const QList<bool> results = post(poster, {{"page", QStringLiteral("a.png")}, {"page", QStringLiteral("b.png")}});
        EXPECT_EQ(results, QList<bool>({c.ok, c.ok})) << c.name;
        ASSERT_EQ(told.size(), 2) << c.name;
        for (const QString& message : told) {
            // The reason for a failed connection is not fixed here, so only the prefix is
            // compared, and that some text follows it.
            if (c.status == 0)
                EXPECT_TRUE(message.startsWith(c.told) && message.size() > c.told.size()) << message.toStdString();
            else
                EXPECT_EQ(message, c.told) << c.name;
        }
        EXPECT_FALSE(anyMessageBox()) << c.name;
    }
}

} // namespace
} // namespace corvana
