/*
 * Locates the Documents folder, makes owner-only folders and turns user ids into names.
 * documentsPath() joins a relative path to the folder and can have makePrivateFolders() make its
 * parents.
 */
#include "platform/documents/DocumentsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <QFile>

#include <cerrno>
#include <optional>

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
    // Only the parents are made: for "a/b.txt" that is "a".
    if (createParents)
        makePrivateFolders(QFileInfo(path).absolutePath());
    return path;
}

void keepNewFilesPrivate()
{
    ::umask(077);
}

bool makePrivateFolders(const QString& path)
{
    // Cleaned of a trailing slash, without which "/x/y/" would give "/x/y" as its own parent
    // below.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(folder).isDir())
        return true;
    const QString above = QFileInfo(folder).absolutePath();
    // Parents come first, as mkdir makes one level; the recursion stops at an existing folder or
    // at the root, its own parent.
    if (above != folder && !makePrivateFolders(above))
        return false;
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

namespace {

std::optional<QString> loginName(unsigned uid)
{
    const passwd* account = ::getpwuid(uid_t(uid));
    // The name is copied at once, as getpwuid may reuse its storage on the next call.
    return account ? std::optional<QString>(QString::fromLocal8Bit(account->pw_name)) : std::nullopt;
}

} // namespace

QString accountName(unsigned uid)
{
    return loginName(uid).value_or(QStringLiteral("user %1").arg(uid));
}

QString accountNameOrNumber(unsigned uid)
{
    return loginName(uid).value_or(QString::number(uid));
}

} // namespace corvana
