/*
 * Feeds hand-written bytes straight to the request head's scan and parse and to the multipart
 * reader, with no socket or running service. Heads go in chunk by chunk, first through the scan,
 * which finds the head's end or refuses early, and then, once ended, through the parse, which
 * judges the fields and the declared length. Upload bodies are framed here with a fixed boundary
 * and read back, and file names are tried one by one against the rule for keeping them.
 */
#include "tools/printservice/MultipartUpload.h"
#include "tools/printservice/RequestHead.h"

#include <QList>

#include <gtest/gtest.h>

namespace corvana {
namespace {

// Only a head: the declared body is never appended, so a refusal for size has to come from the
// Content-Length field alone.
QByteArray post(qint64 length)
{
    return "POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(length) +
           "\r\n\r\n";
}

// Negative, so it cannot be mistaken for 0 (served) or for an HTTP status.
constexpr int kOpen = -1;

// The head's bytes arriving in chunks, scanned as they come: kOpen while the head may still end,
// else the refusal's status or 0 when it is served (bodies up to 1000 bytes).
int outcome(const QList<QByteArray>& chunks)
{
    QByteArray bytes;
    RequestHead::Scan scan;
    for (const QByteArray& chunk : chunks) {
        // The size before the append tells the scan how much it has already seen. The end may
        // straddle that point: post(10).chopped(1) stops after CR LF CR, and the next chunk brings
        // only the last LF, yet the head must count as ended.
        const qsizetype scanned = bytes.size();
        bytes += chunk;
        scan = RequestHead::scan(bytes, scanned);
        // The first verdict stands; chunks after it are not looked at.
        if (scan.refusal != 0 || scan.length != 0)
            break;
    }
    // A refusal by the scan comes first, as it may be given while the length is still 0. "LF alone
    // before the end has come" expects 400 this way, not kOpen.
    if (scan.refusal != 0)
        return scan.refusal;
    // Only the head itself is parsed. With the limit of 1000, a declared 1000 gives 0 and 1001
    // gives 413.
    return scan.length == 0 ? kOpen : RequestHead::parse(bytes.first(scan.length), 1000).refusal;
}

TEST(RequestHead, OneRuleForTheHeadAndItsDeclaredBody)
{
    struct Case
    {
        const char* name;
        QList<QByteArray> chunks;
        int outcome;
    };
    // As long as the whole limit by itself, so any request line in front of it puts the head over.
    const QByteArray pad(RequestHead::kMaxBytes, 'a');
    const QList<Case> cases = {
        {"small request", {post(100)}, 0},
        {"body exactly at the limit", {post(1000)}, 0},
        {"request without body", {"GET / HTTP/1.1\r\nHost: x\r\n\r\n"}, 0},
        {"head alone declaring too much", {post(1001)}, 413},
        {"head split across chunks", {post(1001).left(20), post(1001).mid(20)}, 413},
        {"empty line split across chunks", {post(10).chopped(1), "\n"}, 0},
        {"head not ended yet", {post(10).chopped(2)}, kOpen},
        {"length of unknown size", {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"}, 413},
        {"length not a number", {"POST / HTTP/1.1\r\nContent-Length: 12ab\r\n\r\n"}, 413},
        {"negative length", {"POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n"}, 413},
        // A folded line belongs to the header above it for other parsers: the small length would
        // be this one's alone.
        {"length hidden in a folded line",
         {"POST / HTTP/1.1\r\nX-Note: a\r\n Content-Length: 1\r\nContent-Length: 100000000\r\n\r\n"}, 413},
        {"folded line with a tab", {"POST / HTTP/1.1\r\nX-Note: a\r\n\tmore\r\nContent-Length: 10\r\n\r\n"}, 413},
        {"two lengths, both small", {"POST / HTTP/1.1\r\nContent-Length: 10\r\nContent-Length: 10\r\n\r\n"}, 413},
        // The size limit holds whether or not the head's end has come.
        {"endless head", {"POST / HTTP/1.1\r\nX: " + pad}, 431},
        {"head over the limit with its end", {"POST / HTTP/1.1\r\nX: " + pad + "\r\n\r\n"}, 431},
        {"head over the limit, its end in a later chunk", {"POST / HTTP/1.1\r\nX: " + pad, "\r\n\r\n"}, 431},
        // Lines end in CR LF: a head another parser would end elsewhere is refused at once.
        {"lines ended by LF alone", {"GET / HTTP/1.1\nHost: x\n\n"}, 400},
        {"one line ended by LF alone", {"GET / HTTP/1.1\r\nHost: x\n\r\n"}, 400},
        {"LF alone before the end has come", {"GET / HTTP/1.1\r\nHost: x\n"}, 400},
        {"CR alone inside a line", {"GET / HTTP/1.1\r\nHost: x\rContent-Length: 5000\r\n\r\n"}, 400},
        {"request line without version", {"GET /\r\nHost: x\r\n\r\n"}, 400},
        {"header line without colon", {"GET / HTTP/1.1\r\nHost x\r\n\r\n"}, 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.chunks), c.outcome) << c.name;
}

TEST(RequestHead, ReadsWhatTheServiceAnswersBy)
{
    // The type's field name is in lower case and the target carries a query: the lookup below must
    // ignore case, and the path must end before the question mark.
    const QByteArray head = "POST /jQueryUpload/upload/?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\ncontent-type: multipart/form-data\r\n"
                            "Content-Length: 12\r\nConnection: close\r\n\r\n";
    const RequestHead parsed = RequestHead::parse(head, 1000);
    EXPECT_EQ(parsed.refusal, 0);
    EXPECT_EQ(parsed.method, "POST");
    EXPECT_EQ(parsed.path, "/jQueryUpload/upload/");
    EXPECT_EQ(parsed.value("Content-Type"), "multipart/form-data");
    EXPECT_EQ(parsed.contentLength, 12);
    EXPECT_FALSE(parsed.keepAlive);
    // Without a Connection field the version decides: 1.1 keeps the connection open, 1.0 does not.
    // A body limit of 0 still admits a request that declares no body.
    EXPECT_TRUE(RequestHead::parse("GET / HTTP/1.1\r\n\r\n", 0).keepAlive);
    EXPECT_FALSE(RequestHead::parse("GET / HTTP/1.0\r\n\r\n", 0).keepAlive);
}

const QByteArray kContentType = "multipart/form-data; boundary=Corvana_PrintControl_PostRequest";

// A body of one part, closed by the boundary with two dashes after it. The boundary must stay the
// same as in kContentType, or no case would parse.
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
    // The length is given because the data holds a zero byte, at which a plain literal would be
    // cut after 8 of its 14 bytes. The CR LF and two dashes near the end look like the start of a
    // boundary and must still be read as data.
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\r\n--x", 14);
    for (const Case& c : {
             // The closing boundary with its dashes and both line ends is 40 bytes long, so
             // chopped(40) below removes just that and leaves the part's data whole. A change of
             // the boundary's length needs a new number there.
             Case{"page", frame("autoPrint.png", binary), true, QStringLiteral("autoPrint.png"), binary},
             Case{"empty part", frame("autoPrint.png", {}), true, QStringLiteral("autoPrint.png"), {}},
             Case{"blanks in the name", frame("event page 3.png", "x"), true, QStringLiteral("event page 3.png"), "x"},
             Case{"no closing boundary", frame("a.png", "x").chopped(40), false, {}, {}},
             Case{"no part at all", "\r\n--Corvana_PrintControl_PostRequest--\r\n", false, {}, {}},
         }) {
        const auto upload = MultipartUpload::parse(kContentType, c.body);
        // Ends the test on a mismatch, so past the check below an upload is there to be read.
        ASSERT_EQ(upload.has_value(), c.parsed) << c.name;
        if (!upload)
            continue;
        EXPECT_EQ(upload->fileName, c.fileName) << c.name;
        EXPECT_EQ(upload->data, c.data) << c.name;
    }
    // The same well-formed body is refused when the header names another type or another boundary.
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
    // An empty result means the name is refused. Two leading dots alone are no reason:
    // "..hidden.png" stays, while ".." and names with a slash or backslash do not. The last two
    // names use a character of two bytes in UTF-8, so 100 of them make 200 bytes and pass, and 101
    // make 202 and fail.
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
