#include "devices/FileManagerTool.h"

#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"

#include <QLoggingCategory>

#include <unistd.h>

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
    QString folderName;
    const SharedFolder folder = SharedFolder(documentsFolder())
                                    .folder(SharedFolder::numbered(QString::fromLatin1(kFolder)),
                                            SharedFolder::Reuse::OwnOrNew, &folderName);
    if (!folder.isOpen()) {
        qCWarning(lcDeviceLog) << "cannot make the device log folder in" << documentsFolder();
        return false;
    }
    QString name = fileTime_ + QStringLiteral(".log");
    const int fd = folder.renew(name, &name);
    if (fd < 0 || !logFile_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        qCWarning(lcDeviceLog) << "cannot open the device log" << name << "in" << folderName << logFile_.errorString();
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    path_ = documentsPath(folderName + u'/' + name);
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
    return logFile_.isOpen() ? path_ : QString();
}

} // namespace corvana
