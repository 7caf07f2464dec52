#include "platform/documents/DocumentsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>

namespace corvana {

QString documentsFolder()
{
    const QString overridden = qEnvironmentVariable("CORVANA_DOCUMENTS");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString documentsPath(const QString& relative, bool createParents)
{
    const QString path = QDir(documentsFolder()).filePath(relative);
    if (createParents)
        QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

void keepNewFilesPrivate()
{
    ::umask(077);
}

QString accountName(unsigned uid)
{
    const passwd* account = ::getpwuid(uid_t(uid));
    return account ? QString::fromLocal8Bit(account->pw_name) : QStringLiteral("user %1").arg(uid);
}

} // namespace corvana
