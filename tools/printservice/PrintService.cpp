#include "tools/printservice/PrintService.h"

#include "tools/printservice/LoopbackUploadServer.h"
#include "tools/printservice/MultipartUpload.h"
#include "tools/printservice/RequestHead.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerResponse>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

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

} // namespace

PrintService::PrintService(Options options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
    , listener_(new LoopbackUploadServer(
          options_.maxBodyBytes,
          [this](const RequestHead& head, const QByteArray& body) { return answer(head, body); }, this))
{
}

PrintService::~PrintService() = default;

quint16 PrintService::start()
{
    if (!QDir().mkpath(options_.folder) || !listener_->listen(QHostAddress::LocalHost, options_.port))
        return 0;
    return listener_->serverPort();
}

QHttpServerResponse PrintService::answer(const RequestHead& head, const QByteArray& body)
{
    if (head.path != kUploadPath)
        return QHttpServerResponse(Status::NotFound);
    if (head.method == "GET")
        return QHttpServerResponse(
            QJsonObject{{QStringLiteral("folder"), QFileInfo(options_.folder).canonicalFilePath()}});
    if (head.method != "POST")
        return refuse("only uploads are taken here", Status::MethodNotAllowed);
    return upload(head.value("Content-Type"), body);
}

QHttpServerResponse PrintService::upload(const QByteArray& contentType, const QByteArray& body)
{
    // Origin and size were checked by the listener before the request was read.
    const auto part = MultipartUpload::parse(contentType, body);
    if (!part)
        return refuse("no file part", Status::BadRequest);
    const QString name = MultipartUpload::safeFileName(part->fileName);
    if (name.isEmpty())
        return refuse("file name is not a plain name", Status::BadRequest);
    // Pages are PNG: other formats (SVG above all) can pull in files of this machine.
    const QImage page = QImage::fromData(part->data, "PNG");
    if (page.isNull())
        return refuse("not a PNG image", Status::UnsupportedMediaType);

    const QString path = storedPath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) || !page.save(&file, "PNG")
        || !file.commit()) {
        QFile::remove(path);
        return refuse("the page could not be kept", Status::InternalServerError);
    }
    QString printer;
    if (options_.print == PrintMode::Printer) {
        printer = printerName();
        if (!printer.isEmpty() && !printOn(page, printer))
            return refuse("the page could not be printed", Status::InternalServerError);
    } else if (options_.print == PrintMode::Pdf && !printPdf(page, path)) {
        return refuse("the page could not be printed", Status::InternalServerError);
    }
    emit pageStored(path);
    QJsonObject stored{{QStringLiteral("name"), QFileInfo(path).fileName()}};
    QJsonObject answer{{QStringLiteral("files"), QJsonArray{stored}}};
    if (!printer.isEmpty())
        answer.insert(QStringLiteral("printer"), printer);
    return QHttpServerResponse(answer);
}

// Every upload is kept: the time and a running number go before the name the client gave.
QString PrintService::storedPath(const QString& safeName)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = QFileInfo(safeName).completeBaseName();
    QString path;
    do {
        const QString number = QStringLiteral("%1").arg(++counter_, 4, 10, QLatin1Char('0'));
        path = QDir(options_.folder).filePath(QStringLiteral("%1-%2_%3.png").arg(stamp, number, base));
    } while (!reserve(path));
    return path;
}

// Created here and now, so that no other service keeping the same folder takes the name; a
// failure other than the name's being taken is left to the save to report.
bool PrintService::reserve(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return !QFileInfo::exists(path);
    file.setPermissions(kOwnerOnly);
    return true;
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
