#pragma once

#include "tools/printservice/UploadConnection.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

class QHttpServerResponse;
class QPrinter;

namespace corvana {

class LoopbackUploadServer;
struct RequestHead;

// The local print service: accepts one page per multipart upload at
// "/jQueryUpload/upload/" on the loopback port, keeps it as a PNG file in its folder and,
// when asked to, prints it at its true size (on a printer when the system has one, or into a
// PDF file beside the PNG). The answer names the kept file and the printer, if any. A GET there
// answers which folder it keeps pages in. With a key, only requests carrying it are served.
// Main thread (its connections run on the event loop); pages are decoded, kept and printed on a
// thread of their own, so that a large one holds up no other request.
class PrintService : public QObject
{
    Q_OBJECT
public:
    enum class PrintMode { Keep, Printer, Pdf };

    struct Options
    {
        QString folder;
        quint16 port = 9898;                    // 0: any free port
        qint64 maxBodyBytes = 32 * 1024 * 1024;
        PrintMode print = PrintMode::Keep;
        QString printerName;                    // empty: the default printer, if any
        QByteArray key;                         // empty: any client on this machine may upload
        int progressMs = 10000;                 // the longest a connection may send nothing
    };

    // An A4 sheet at 300 dpi with room to spare: a page with more pixels is refused undecoded.
    static constexpr qint64 kMaxPagePixels = 3600 * 2600;
    // Pages waiting for the page thread; more are refused rather than held in memory.
    static constexpr int kMaxPagesWaiting = 8;
    // Pixels that make one step of a page's place in the queue.
    static constexpr qint64 kPriorityPixels = 100000;

    static constexpr const char* kUploadPath = "/jQueryUpload/upload/";

    explicit PrintService(Options options, QObject* parent = nullptr);
    ~PrintService() override;

    // Listens on 127.0.0.1; the port listened on, or 0 when it could not.
    quint16 start();

signals:
    // A page was kept (and printed when asked) under this path.
    void pageStored(const QString& path);

private:
    // What became of one page on the page thread.
    struct Outcome
    {
        QString path;
        QString printer;
        const char* refusal = nullptr;
        int status = 200;
    };

    void answer(const RequestHead& head, const QByteArray& body, const UploadConnection::Reply& reply);
    void upload(const QByteArray& contentType, const QByteArray& body, const UploadConnection::Reply& reply);
    // On the page thread.
    Outcome keep(const QByteArray& png, const QString& name);
    QHttpServerResponse respond(const Outcome& outcome);
    // The page written in `written` under its kept name; empty when it could not be.
    QString publish(const QString& written, const QString& safeName);
    // The named printer, else the system's default one; empty when there is none.
    QString printerName() const;
    bool printOn(const QImage& page, const QString& printerName) const;
    bool printPdf(const QImage& page, const QString& path) const;
    static bool drawAtTrueSize(QPrinter& printer, const QImage& page);

    Options options_;
    LoopbackUploadServer* listener_;
    int counter_ = 0;        // page thread
    int waiting_ = 0;        // pages handed to the page thread and not yet answered
    QThreadPool pages_;      // one thread
};

} // namespace corvana
