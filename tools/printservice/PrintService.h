#pragma once

#include <QObject>
#include <QString>

class QHttpServerResponse;
class QPrinter;

namespace corvana {

class LoopbackUploadServer;
struct RequestHead;

// The local print service: accepts one page per multipart upload at
// "/jQueryUpload/upload/" on the loopback port, keeps it as a PNG file in its folder and,
// when asked to, prints it at its true size (on a printer when the system has one, or into a
// PDF file beside the PNG). The answer names the kept file and the printer, if any. A GET there
// answers which folder it keeps pages in, so a program can tell whether it is its own.
// Main thread (its connections run on the event loop).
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
    };

    static constexpr const char* kUploadPath = "/jQueryUpload/upload/";

    explicit PrintService(Options options, QObject* parent = nullptr);
    ~PrintService() override;

    // Listens on 127.0.0.1; the port listened on, or 0 when it could not.
    quint16 start();

signals:
    // A page was kept (and printed when asked) under this path.
    void pageStored(const QString& path);

private:
    QHttpServerResponse answer(const RequestHead& head, const QByteArray& body);
    QHttpServerResponse upload(const QByteArray& contentType, const QByteArray& body);
    QString storedPath(const QString& safeName);
    static bool reserve(const QString& path);
    // The named printer, else the system's default one; empty when there is none.
    QString printerName() const;
    bool printOn(const QImage& page, const QString& printerName) const;
    bool printPdf(const QImage& page, const QString& path) const;
    static bool drawAtTrueSize(QPrinter& printer, const QImage& page);

    Options options_;
    LoopbackUploadServer* listener_;
    int counter_ = 0;
};

} // namespace corvana
