#include "app/control/DeviceLog.h"

#include "app/control/ControlLog.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"

#include <QCoreApplication>

namespace corvana {

DeviceLog::DeviceLog(const QDateTime& created)
{
    path_ = documentsPath(fileNameFor(created), true);
    file_ = SharedFolder::renewStream(path_, &path_);
    if (!file_)
        qCWarning(lcControl) << "device log could not be created at" << path_;
    logWithString(QStringLiteral("Device log file created."));
    logWithString(QStringLiteral("Corvana version is %1 (%2)")
                      .arg(QCoreApplication::applicationVersion(),
                           QCoreApplication::instance() ? QCoreApplication::instance()->property("buildNumber").toString()
                                                        : QString()));
}

DeviceLog::~DeviceLog()
{
    if (file_)
        std::fclose(file_);
}

QString DeviceLog::fileNameFor(const QDateTime& created)
{
    return QStringLiteral("device_%1.log").arg(created.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

void DeviceLog::logWithString(const QString& text)
{
    qCInfo(lcControl).noquote() << text;
    const QByteArray line = '\n' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HH:mm:ss")).toUtf8()
                            + "  " + text.toUtf8();
    std::scoped_lock lock(mutex_);
    if (!file_)
        return;
    std::fwrite(line.constData(), 1, size_t(line.size()), file_);
    std::fflush(file_);
}

} // namespace corvana
