#pragma once

// demo-run as user "nobody", as a clinician's ordinary account runs the program: the folder
// modes count for it, where root writes whatever they say. Running as another user takes root.

#include "tests/support/AccountProcess.h"
#include "tests/support/OtherUserChild.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace corvana::test {

inline bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

inline bool chownAll(const QString& path, const QString& owner)
{
    return QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), owner, path}) == 0;
}

// The Documents folder and all it holds made the user's.
inline bool giveDocumentsTo(const QString& documents, uid_t user)
{
    return chownAll(documents, QStringLiteral("%1:%1").arg(user));
}

// demo-run as user nobody on the Documents folder, with a home of their own as a login gives;
// `program` is a copy of demo-run nobody can reach (a ProgramCopy), wherever the build lies.
inline void startDemoRunAsNobody(QProcess& child, const QString& program, const QStringList& arguments,
                                 const QString& documents)
{
    runAsAccount(child, kNobody, kNobody, loginEnvironment(documents + QStringLiteral("/..")));
    child.start(program, arguments + QStringList{QStringLiteral("--documents"), documents});
}

} // namespace corvana::test
