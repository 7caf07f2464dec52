#include "tools/printservice/PrintService.h"

#include "tools/printservice/LoopbackUploadServer.h"
#include "tools/printservice/MultipartUpload.h"
#include "tools/printservice/RequestHead.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QHttpServerResponse>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace corvana {

namespace {

using Status = QHttpServerResponse::StatusCode;

// Pages carry patients' data: only the service's own user reads them.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Corvana draws its pages at 11.811 pixels per millimetre.
constexpr qreal kPageDotsPerInch = 300.0;

QHttpServerResponse refuse(const char* why, Status status)
{
    qWarning("Upload refused: %s", why);
    return QHttpServerResponse(QByteArray(why), status);
}

// From the image's head alone: what decoding it would cost is known before it is paid. Invalid
// when it is not a PNG image.
QSize pngSize(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    return reader.canRead() ? reader.size() : QSize();
}

} // namespace

PrintService::PrintService(Options options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
    , listener_(new LoopbackUploadServer(
          {options_.maxBodyBytes, options_.progressMs, options_.key},
          [this](const RequestHead& head, const QByteArray& body, const UploadConnection::Reply& reply) {
              answer(head, body, reply);
          },
          this))
{
    pages_.setMaxThreadCount(1);
}

PrintService::~PrintService()
{
    pages_.waitForDone();
}

quint16 PrintService::start()
{
    if (!QDir().mkpath(options_.folder) || !listener_->listen(QHostAddress::LocalHost, options_.port))
        return 0;
    return listener_->serverPort();
}

void PrintService::answer(const RequestHead& head, const QByteArray& body, const UploadConnection::Reply& reply)
{
    if (head.path != kUploadPath)
        return reply(QHttpServerResponse(Status::NotFound));
    if (head.method == "GET")
        return reply(QHttpServerResponse(
            QJsonObject{{QStringLiteral("folder"), QFileInfo(options_.folder).canonicalFilePath()}}));
    if (head.method != "POST")
        return reply(refuse("only uploads are taken here", Status::MethodNotAllowed));
    upload(head.value("Content-Type"), body, reply);
}

void PrintService::upload(const QByteArray& contentType, const QByteArray& body, const UploadConnection::Reply& reply)
{
    // Origin, key and size were checked by the listener before the request was read.
    const auto part = MultipartUpload::parse(contentType, body);
    if (!part)
        return reply(refuse("no file part", Status::BadRequest));
    const QString name = MultipartUpload::safeFileName(part->fileName);
    if (name.isEmpty())
        return reply(refuse("file name is not a plain name", Status::BadRequest));
    // Pages are PNG: other formats (SVG above all) can pull in files of this machine.
    const QSize size = pngSize(part->data);
    if (size.isEmpty())
        return reply(refuse("not a PNG image", Status::UnsupportedMediaType));
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxPagePixels)
        return reply(refuse("the page has more pixels than a page needs", Status::PayloadTooLarge));
    if (waiting_ >= kMaxPagesWaiting)
        return reply(refuse("other pages are still being kept", Status::ServiceUnavailable));
    ++waiting_;
    // The body is the connection's only for this call: the page thread gets a copy of the page.
    const QByteArray png(part->data.constData(), part->data.size());
    // Smaller pages first: a normal page does not wait behind the largest.
    const int priority = -int(pixels / kPriorityPixels);
    pages_.start([this, png, name, reply] {
        const Outcome outcome = keep(png, name);
        QMetaObject::invokeMethod(this, [this, outcome, reply] {
            --waiting_;
            reply(respond(outcome));
        }, Qt::QueuedConnection);
    }, priority);
}

PrintService::Outcome PrintService::keep(const QByteArray& png, const QString& name)
{
    const QImage page = QImage::fromData(png, "PNG");
    if (page.isNull())
        return {{}, {}, "not a PNG image", int(Status::UnsupportedMediaType)};
    // Written under a hidden name first: the page appears under its own name whole or not at all.
    QTemporaryFile file(QDir(options_.folder).filePath(QStringLiteral(".page-XXXXXX.png")));
    const QString path = file.open() && file.setPermissions(kOwnerOnly) && page.save(&file, "PNG") && file.flush()
                             ? publish(file.fileName(), name)
                             : QString();
    if (path.isEmpty())
        return {{}, {}, "the page could not be kept", int(Status::InternalServerError)};
    QString printer;
    if (options_.print == PrintMode::Printer) {
        printer = printerName();
        if (!printer.isEmpty() && !printOn(page, printer))
            return {path, {}, "the page could not be printed", int(Status::InternalServerError)};
    } else if (options_.print == PrintMode::Pdf && !printPdf(page, path)) {
        return {path, {}, "the page could not be printed", int(Status::InternalServerError)};
    }
    return {path, printer};
}

QHttpServerResponse PrintService::respond(const Outcome& outcome)
{
    if (outcome.refusal)
        return refuse(outcome.refusal, Status(outcome.status));
    emit pageStored(outcome.path);
    QJsonObject stored{{QStringLiteral("name"), QFileInfo(outcome.path).fileName()}};
    QJsonObject answer{{QStringLiteral("files"), QJsonArray{stored}}};
    if (!outcome.printer.isEmpty())
        answer.insert(QStringLiteral("printer"), outcome.printer);
    return QHttpServerResponse(answer);
}

// Every upload is kept: the time and a running number go before the name the client gave. A
// link fails on a name that exists, so a name another service keeping the folder took is passed by.
QString PrintService::publish(const QString& written, const QString& safeName)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = QFileInfo(safeName).completeBaseName();
    for (;;) {
        const QString number = QStringLiteral("%1").arg(++counter_, 4, 10, QLatin1Char('0'));
        const QString path = QDir(options_.folder).filePath(QStringLiteral("%1-%2_%3.png").arg(stamp, number, base));
        if (::link(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0)
            return path;
        if (errno != EEXIST) {
            qWarning("The page could not be kept as %s: %s", qPrintable(path), std::strerror(errno));
            return {};
        }
    }
}

QString PrintService::printerName() const
{
    return options_.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : options_.printerName;
}

bool PrintService::printOn(const QImage& page, const QString& printerName) const
{
    // An unknown name would leave QPrinter on the default printer.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        qWarning("No printer named %s.", qPrintable(printerName));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return drawAtTrueSize(printer, page);
}

bool PrintService::printPdf(const QImage& page, const QString& path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QFileInfo png(path);
    const QString pdf = png.dir().filePath(png.completeBaseName() + QStringLiteral(".pdf"));
    printer.setOutputFileName(pdf);
    return drawAtTrueSize(printer, page) && QFile::setPermissions(pdf, kOwnerOnly);
}

// Centred on the sheet at its own size, never scaled to fit: 25 mm/s and 10 mm/mV stay true on paper.
bool PrintService::drawAtTrueSize(QPrinter& printer, const QImage& page)
{
    printer.setDocName(QStringLiteral("Corvana"));
    printer.setFullPage(true);
    printer.setPageOrientation(page.width() > page.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(page.size()) * (printer.resolution() / kPageDotsPerInch);
    const QSizeF paper = printer.paperRect(QPrinter::DevicePixel).size();
    painter.drawImage(QRectF(QPointF((paper.width() - size.width()) / 2, (paper.height() - size.height()) / 2), size),
                      page);
    return painter.end();
}

} // namespace corvana
