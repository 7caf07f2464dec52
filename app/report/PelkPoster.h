#pragma once

#include <QByteArray>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>


namespace corvana {

// Hands single printed pages (live ECG prints, event pop-over prints) to the local print
// service: one file per multipart upload to a port of this machine (9898 unless the service
// says otherwise), carrying the service's key when it has one. The upload runs in
// the background; once it ends, one line tells where the page went (the printer, or the kept
// file when the system has no printer) or why it went nowhere ("Print Error: ..."). The line
// is for a note on the screen, never a modal box: prints are made while a test runs.
// Main thread: uploads start there and their completion arrives there.
class PelkPoster : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kBoundary = "Corvana_PrintControl_PostRequest";
    static constexpr const char* kUploadPath = "/jQueryUpload/upload/";
    static constexpr uint32_t kDefaultPort = 9898;
    static constexpr const char* kErrorTitle = "Print Error";
    static constexpr const char* kSentText = "Sent to printer %1";
    // Filled with the folder the service keeps pages in and the page's file name.
    static constexpr const char* kKeptText = "No printer: kept as Documents/%1/%2";
    // A service that names neither printer nor file.
    static constexpr const char* kDeliveredText = "Sent to the print service";

    // Where uploads go: the port, and the key the service there takes uploads with (none when empty).
    struct Service
    {
        quint16 port = 0;
        QByteArray key;
    };
    // Asked before each upload, so that pages follow a service that was started anew.
    using ServiceLookup = std::function<Service()>;

    // Made on first use, kept for the life of the process.
    static PelkPoster& shared();

    explicit PelkPoster(QObject* parent = nullptr);

    // The job name is not sent: the service prints each upload as a job of its own.
    void postData(const QByteArray& data, const QString& name, const QString& jobName);
    // The page as PNG; a page that cannot be encoded is reported like a failed upload.
    void postImage(const QImage& page, const QString& name, const QString& jobName);

    // The request body, byte for byte as the service expects it.
    static QByteArray multipartBody(const QByteArray& data, const QString& name);
    // The name as it may stand inside the quoted header values: CR, LF and quotes removed,
    // so that it can neither end the header nor the quoted value.
    static QString headerSafeName(const QString& name);

    QUrl uploadUrl() const;
    QString targetDomain() const { return targetDomain_; }
    void setTargetDomain(const QString& domain) { targetDomain_ = domain; }
    uint32_t port() const { return port_; }
    void setPort(uint32_t port) { port_ = port; }
    void setKey(const QByteArray& key) { key_ = key; }
    // The name of the folder in Documents the service keeps pages in: the usual one unless the
    // program had to take a fresh name for it.
    void setKeptFolder(const QString& name) { keptFolder_ = name; }
    // Without one, uploads go to port() with key().
    void setServiceLookup(ServiceLookup lookup) { lookup_ = std::move(lookup); }
    // The upload most recently started; null once it has finished.
    QNetworkReply* task() const { return task_; }

signals:
    // Once per upload, with the line for the user.
    void uploadFinished(bool ok, const QString& message);

private:
    void didComplete(QNetworkReply* reply);
    // Where the service's answer says the page went.
    QString deliveryText(const QByteArray& answer) const;
    static QString failureText(const QString& reason);

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> task_;
    QString targetDomain_;
    uint32_t port_ = kDefaultPort;
    QByteArray key_;
    ServiceLookup lookup_;
    QString keptFolder_;
};

} // namespace corvana
