#include "devices/FileManagerTool.h"

#include "platform/documents/DocumentsFolder.h"

#include <QDir>
#include <QLoggingCategory>

namespace corvana {

Q_LOGGING_CATEGORY(lcDeviceLog, "corvana.devices.log")

FileManagerTool& FileManagerTool::share()
{
    static FileManagerTool tool;
    return tool;
}

bool FileManagerTool::openLogFile(const QDateTime& now)
{
    if (logFile_.isOpen())
        return true;
    if (fileTime_.isEmpty())
        fileTime_ = now.toString(QLatin1String(kTimeFormat));
    const QString folder = corvana::documentsPath(QStringLiteral("DeviceFile"));
    if (!QDir().mkpath(folder)) {
        qCWarning(lcDeviceLog) << "cannot make the device log folder" << folder;
        return false;
    }
    logFile_.setFileName(QDir(folder).filePath(fileTime_ + QStringLiteral(".log")));
    if (!logFile_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcDeviceLog) << "cannot open the device log" << logFile_.fileName() << logFile_.errorString();
        return false;
    }
    return true;
}

void FileManagerTool::writeFileWithStr(const QString& text)
{
    const QDateTime now = QDateTime::currentDateTime();
    std::scoped_lock lock(mutex_);
    if (!openLogFile(now))
        return;
    const QString entry = QStringLiteral("\n") + now.toString(QLatin1String(kTimeFormat)) + QStringLiteral("->") + text;
    logFile_.write(entry.toUtf8());
    logFile_.flush();
}

QString FileManagerTool::logFilePath() const
{
    std::scoped_lock lock(mutex_);
    return logFile_.isOpen() ? logFile_.fileName() : QString();
}

} // namespace corvana
