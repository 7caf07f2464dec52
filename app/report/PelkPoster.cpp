/*
 * Uploads a printed page to the print service over HTTP and turns the outcome into one line for
 * the user. An image is encoded as PNG first, then goes the same way as raw data: the port and key
 * are refreshed, a multipart body is built and posted, and the call returns. The reply's finished
 * signal later leads to the single place where its status, error and answer are read and the
 * result is emitted.
 */
#include "app/report/PelkPoster.h"

#include "app/shell/PrintServiceLauncher.h"

#include <QBuffer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace corvana {

PelkPoster& PelkPoster::shared()
{
    // Never deleted, so no destructor of it or its network manager runs while the process's static
    // objects are torn down.
    static PelkPoster* const instance = new PelkPoster;
    return *instance;
}

PelkPoster::PelkPoster(QObject* parent)
    : QObject(parent)
    , targetDomain_(QHostAddress(QHostAddress::LocalHost).toString())
    , keptFolder_(QString::fromLatin1(PrintServiceLauncher::kFolder))
{
    // The service is on this machine; a proxy from the environment must not carry pages away.
    manager_.setProxy(QNetworkProxy::NoProxy);
}

QString PelkPoster::headerSafeName(const QString& name)
{
    // The rest of the name stays as it is: a"b.png becomes ab.png.
    QString safe = name;
    safe.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('"'));
    return safe;
}

QByteArray PelkPoster::multipartBody(const QByteArray& data, const QString& name)
{
    const QByteArray boundary(kBoundary);
    const QByteArray quoted = headerSafeName(name).toUtf8();
    QByteArray body;
    // The 256 bytes are room for the boundaries and headers; a long name, which is written twice,
    // only makes the buffer grow.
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
    // The answer overwrites what setPort and setKey stored, so with a lookup in place those two
    // have no lasting effect.
    if (lookup_) {
        const Service service = lookup_();
        port_ = service.port;
        key_ = service.key;
    }
    QNetworkRequest request(uploadUrl());
    // The boundary here must be the one multipartBody writes, or the service cannot find the part.
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=") + kBoundary);
    if (!key_.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + key_);
    QNetworkReply* reply = manager_.post(request, multipartBody(data, name));
    // Uploads may overlap: this remembers the latest only, while each connection below carries its
    // own reply.
    task_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { didComplete(reply); });
}

void PelkPoster::postImage(const QImage& page, const QString& name, const QString& jobName)
{
    QByteArray png;
    QBuffer buffer(&png);
    // On failure the signal is emitted before this call returns, and nothing is posted.
    if (page.isNull() || !buffer.open(QIODevice::WriteOnly) || !page.save(&buffer, "PNG")) {
        emit uploadFinished(false, failureText(tr("The page could not be prepared for printing.")));
        return;
    }
    postData(png, name, jobName);
}

QString PelkPoster::failureText(const QString& reason)
{
    // Both values are filled in by one call, so a %1 or %2 inside the reason stays as it is.
    return QStringLiteral("%1: %2").arg(QLatin1String(kErrorTitle), reason);
}

QString PelkPoster::deliveryText(const QByteArray& answer) const
{
    const QJsonObject object = QJsonDocument::fromJson(answer).object();
    const QString printer = object.value(QLatin1String("printer")).toString();
    if (!printer.isEmpty())
        return QString::fromLatin1(kSentText).arg(printer);
    // An answer that is not JSON, or has no files, yields empty values down this chain and ends in
    // the general text instead of an error.
    const QJsonObject file = object.value(QLatin1String("files")).toArray().at(0).toObject();
    const QString kept = file.value(QLatin1String("name")).toString();
    return kept.isEmpty() ? QString::fromLatin1(kDeliveredText) : QString::fromLatin1(kKeptText).arg(keptFolder_, kept);
}

void PelkPoster::didComplete(QNetworkReply* reply)
{
    // Deleted later, not here, because this runs inside the reply's own signal.
    reply->deleteLater();
    // Zero when no HTTP answer came, as with a refused connection, which leaves the case to the
    // reply's error. The status is tested first because Qt reports an error for 4xx and 5xx too,
    // and its text would hide the service's own.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    // A refusal by the service is a failure too: its answer tells why.
    if (status >= 400)
        emit uploadFinished(false, failureText(answer.isEmpty() ? tr("The print service answered %1.").arg(status)
                                                                 : QString::fromUtf8(answer)));
    else if (reply->error() != QNetworkReply::NoError)
        emit uploadFinished(false, failureText(reply->errorString()));
    else
        emit uploadFinished(true, deliveryText(answer));
}

} // namespace corvana
