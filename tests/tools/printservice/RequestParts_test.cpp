#include "tools/printservice/MultipartUpload.h"
#include "tools/printservice/RequestSizeWatch.h"

#include <QList>

#include <gtest/gtest.h>

namespace corvana {
namespace {

struct WatchCase
{
    const char* name;
    QList<QByteArray> chunks;
    bool accepted;
};

QByteArray post(qint64 length)
{
    return "POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(length) +
           "\r\n\r\n";
}

TEST(RequestSizeWatch, RefusesADeclaredBodyOverTheLimitBeforeItArrives)
{
    const QByteArray body(100, 'x');
    const QList<WatchCase> cases = {
        {"small request at once", {post(100) + body}, true},
        {"body exactly at the limit", {post(1000) + QByteArray(1000, 'x')}, true},
        {"head alone declaring too much", {post(1001)}, false},
        {"head split across chunks", {post(1001).left(20), post(1001).mid(20)}, false},
        {"second of two requests too large", {post(100) + body + post(5000)}, false},
        {"body split, then a fitting second request", {post(100) + body.left(50), body.mid(50) + post(10), "0123456789"}, true},
        {"length of unknown size", {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"}, false},
        {"length not a number", {"POST / HTTP/1.1\r\nContent-Length: 12ab\r\n\r\n"}, false},
        {"negative length", {"POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n"}, false},
        {"endless head", {"POST / HTTP/1.1\r\nX: " + QByteArray(RequestSizeWatch::kMaxHeadBytes, 'a')}, false},
        {"request without body", {"GET / HTTP/1.1\r\nHost: x\r\n\r\n"}, true},
        // A folded line belongs to the header above it for the server: the small length would
        // be the watch's alone.
        {"length hidden in a folded line",
         {"POST / HTTP/1.1\r\nX-Note: a\r\n Content-Length: 1\r\nContent-Length: 100000000\r\n\r\n"}, false},
        {"folded line with a tab", {"POST / HTTP/1.1\r\nX-Note: a\r\n\tmore\r\nContent-Length: 10\r\n\r\n"}, false},
        {"two lengths, both small", {"POST / HTTP/1.1\r\nContent-Length: 10\r\nContent-Length: 10\r\n\r\n"}, false},
    };
    for (const WatchCase& c : cases) {
        RequestSizeWatch watch(1000);
        bool accepted = true;
        for (const QByteArray& chunk : c.chunks)
            accepted = accepted && watch.feed(chunk);
        EXPECT_EQ(accepted, c.accepted) << c.name;
    }
}

const QByteArray kContentType = "multipart/form-data; boundary=Corvana_PrintControl_PostRequest";

QByteArray frame(const QByteArray& name, const QByteArray& data)
{
    return "\r\n--Corvana_PrintControl_PostRequest\r\nContent-Disposition: form-data; name=\"" + name +
           "\"; filename=\"" + name +
           "\"\r\nContent-Type:application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n" + data +
           "\r\n--Corvana_PrintControl_PostRequest--\r\n";
}

TEST(MultipartUpload, ReadsTheClientsFrame)
{
    struct Case
    {
        const char* name;
        QByteArray body;
        bool parsed;
        QString fileName;
        QByteArray data;
    };
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\r\n--x", 14);
    for (const Case& c : {
             Case{"page", frame("autoPrint.png", binary), true, QStringLiteral("autoPrint.png"), binary},
             Case{"empty part", frame("autoPrint.png", {}), true, QStringLiteral("autoPrint.png"), {}},
             Case{"blanks in the name", frame("event page 3.png", "x"), true, QStringLiteral("event page 3.png"), "x"},
             Case{"no closing boundary", frame("a.png", "x").chopped(40), false, {}, {}},
             Case{"no part at all", "\r\n--Corvana_PrintControl_PostRequest--\r\n", false, {}, {}},
         }) {
        const auto upload = MultipartUpload::parse(kContentType, c.body);
        ASSERT_EQ(upload.has_value(), c.parsed) << c.name;
        if (!upload)
            continue;
        EXPECT_EQ(upload->fileName, c.fileName) << c.name;
        EXPECT_EQ(upload->data, c.data) << c.name;
    }
    EXPECT_FALSE(MultipartUpload::parse("text/plain", frame("a.png", "x")));
    EXPECT_FALSE(MultipartUpload::parse("multipart/form-data; boundary=other", frame("a.png", "x")));
}

TEST(MultipartUpload, OnlyPlainNamesAreKept)
{
    struct Case
    {
        QString name;
        bool kept;
    };
    for (const Case& c : {Case{QStringLiteral("autoPrint.png"), true}, Case{QStringLiteral("event page 3.png"), true},
                          Case{QString::fromUtf8("心电图.png"), true}, Case{QStringLiteral("..hidden.png"), true},
                          Case{QStringLiteral("../escape.png"), false}, Case{QStringLiteral("a/b.png"), false},
                          Case{QStringLiteral("/etc/passwd"), false}, Case{QStringLiteral("..\\up.png"), false},
                          Case{QStringLiteral(".."), false}, Case{QStringLiteral("."), false}, Case{QString(), false},
                          Case{QStringLiteral("a\nb.png"), false}, Case{QString(201, QLatin1Char('a')), false},
                          // 200 bytes are allowed, not 200 characters.
                          Case{QString(100, QChar(0xe9)), true}, Case{QString(101, QChar(0xe9)), false}})
        EXPECT_EQ(!MultipartUpload::safeFileName(c.name).isEmpty(), c.kept) << c.name.toStdString();
}

} // namespace
} // namespace corvana
