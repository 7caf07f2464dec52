#include "app/report/PelkPoster.h"

#include "ecgtools/util/Tolvane.h"

#include <QBuffer>
#include <QHostAddress>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace corvana {

PelkPoster& PelkPoster::shared()
{
    static PelkPoster* const instance = new PelkPoster;
    return *instance;
}

PelkPoster::PelkPoster(QObject* parent)
    : QObject(parent)
    , targetDomain_(QHostAddress(QHostAddress::LocalHost).toString())
{
    // The service is on this machine; a proxy from the environment must not carry pages away.
    manager_.setProxy(QNetworkProxy::NoProxy);
}

QString PelkPoster::headerSafeName(const QString& name)
{
    QString safe = name;
    safe.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('"'));
    return safe;
}

QByteArray PelkPoster::multipartBody(const QByteArray& data, const QString& name)
{
    const QByteArray boundary(kBoundary);
    const QByteArray quoted = headerSafeName(name).toUtf8();
    QByteArray body;
    body.reserve(data.size() + 256);
    body += "\r\n--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + quoted + "\"; filename=\"" + quoted + "\"\r\n";
    body += "Content-Type:application/octet-stream\r\n";
    body += "Content-Transfer-Encoding: binary\r\n\r\n";
    body += data;
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

QUrl PelkPoster::uploadUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(targetDomain_);
    url.setPort(int(port_));
    url.setPath(QString::fromLatin1(kUploadPath));
    return url;
}

void PelkPoster::postData(const QByteArray& data, const QString& name, const QString& jobName)
{
    Q_UNUSED(jobName);
    QNetworkRequest request(uploadUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=") + kBoundary);
    QNetworkReply* reply = manager_.post(request, multipartBody(data, name));
    task_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { didComplete(reply); });
}

void PelkPoster::postImage(const QImage& page, const QString& name, const QString& jobName)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (page.isNull() || !buffer.open(QIODevice::WriteOnly) || !page.save(&buffer, "PNG")) {
        const QString message = tr("The page could not be prepared for printing.");
        showPrintError(message);
        emit uploadFinished(false, message);
        return;
    }
    postData(png, name, jobName);
}

void PelkPoster::didComplete(QNetworkReply* reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A refusal by the service is a failure too: the page was not printed.
    const bool ok = reply->error() == QNetworkReply::NoError && status < 400;
    QString message;
    if (!ok) {
        message = reply->error() != QNetworkReply::NoError
                      ? reply->errorString()
                      : tr("The print service answered %1.").arg(status);
        showPrintError(message);
    }
    emit uploadFinished(ok, message);
}

void PelkPoster::showPrintError(const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Warning, tr(kErrorTitle), message, QMessageBox::Ok,
                                Tolvane::currentRootVC());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace corvana
