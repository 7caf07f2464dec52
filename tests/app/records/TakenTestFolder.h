#pragma once

#include "tests/support/OtherUserChild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace corvana::test {

// What stands at a test folder's name instead of this user's own folder, until giveBack(): that
// folder given to another account (as that account's copy or restore leaves it), that account's
// link to the folder moved aside, or nothing, the folder moved aside. All but the last take root.
class TakenTestFolder
{
public:
    enum class By { OtherAccountsFolder, OtherAccountsLink, Nothing };

    TakenTestFolder(const QString& folder, By by)
        : folder_(folder), by_(by)
    {
        const QByteArray name = QFile::encodeName(folder_);
        switch (by_) {
        case By::OtherAccountsFolder:
            taken_ = chownAll(QStringLiteral("%1:%1").arg(kNobody));
            break;
        case By::OtherAccountsLink:
            taken_ = QDir().rename(folder_, aside()) && ::symlink(QFile::encodeName(aside()).constData(), name.constData()) == 0
                     && ::lchown(name.constData(), kNobody, kNobody) == 0;
            break;
        case By::Nothing:
            taken_ = QDir().rename(folder_, aside());
            break;
        }
    }

    bool taken() const { return taken_; }
    bool giveBack() const
    {
        switch (by_) {
        case By::OtherAccountsFolder:
            return chownAll(QStringLiteral("%1:%2").arg(::geteuid()).arg(::getegid()));
        case By::OtherAccountsLink:
            return ::unlink(QFile::encodeName(folder_).constData()) == 0 && QDir().rename(aside(), folder_);
        case By::Nothing:
            return QDir().rename(aside(), folder_);
        }
        return false;
    }

private:
    QString aside() const { return aside_.filePath(QFileInfo(folder_).fileName()); }
    bool chownAll(const QString& owner) const
    {
        return QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), owner, folder_}) == 0;
    }

    QString folder_;
    By by_;
    QTemporaryDir aside_;
    bool taken_ = false;
};

} // namespace corvana::test
