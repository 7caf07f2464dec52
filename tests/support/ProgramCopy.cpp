/*
 * Copies a program, with the shared libraries of its build, into a temporary folder that every
 * account may read and run from. ldd names the libraries, those from the build's lib folder are
 * picked, and program and libraries go into bin and lib, side by side as in the build. The first
 * failure becomes problem_ and leaves path_ empty.
 */
#include "tests/support/ProgramCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace corvana::test {
namespace {

// ldd runs the dynamic loader on the program, which a loaded machine may take its time to start.
constexpr int kLddWaitMs = 60000;

constexpr QFileDevice::Permissions kEveryoneMayRun = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                     | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                     | QFileDevice::ExeOther;

bool folderForEveryone(const QString& path)
{
    // mkpath also accepts a folder that exists, so this can open the temporary folder itself,
    // which QTemporaryDir makes for its owner alone.
    return QDir().mkpath(path) && QFile::setPermissions(path, kEveryoneMayRun);
}

bool copiedForEveryone(const QString& file, const QString& folder)
{
    // The name stays the one ldd listed: libx.so.1, a link to libx.so.1.2, is copied as a plain
    // file libx.so.1, the name the loader looks for.
    const QString copy = QDir(folder).filePath(QFileInfo(file).fileName());
    return QFile::copy(file, copy) && QFile::setPermissions(copy, kEveryoneMayRun);
}

// The build's shared libraries the dynamic loader finds for the program: those in the lib folder
// beside the program's own. The system's are every account's already.
QStringList buildsLibraries(const QString& program, QString* problem)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(kLddWaitMs) || ldd.exitStatus() != QProcess::NormalExit || ldd.exitCode() != 0) {
        *problem = QStringLiteral("ldd %1 failed: %2 %3")
                       .arg(program, ldd.errorString(), QString::fromLocal8Bit(ldd.readAllStandardError()));
        return {};
    }
    const QString listed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // ldd can exit with 0 although a library is missing, so its text is searched as well.
    if (listed.contains(QStringLiteral("not found"))) {
        *problem = QStringLiteral("libraries of %1 are missing:\n%2").arg(program, listed);
        return {};
    }
    // Links and the .. are resolved here and for each library below, so the two compare as equal
    // text: /b/bin/app gives /b/lib.
    const QString builds = QFileInfo(QFileInfo(program).absolutePath() + QStringLiteral("/../lib")).canonicalFilePath();
    QStringList found;
    // From "libx.so.1 => /b/lib/libx.so.1 (0x7f00)" this takes /b/lib/libx.so.1; lines without an
    // arrow are passed over.
    const QRegularExpression foundAt(QStringLiteral("=> (/\\S+)"));
    for (auto match = foundAt.globalMatch(listed); match.hasNext();) {
        const QString library = match.next().captured(1);
        if (QFileInfo(library).canonicalPath() == builds)
            found << library;
    }
    return found;
}

} // namespace

ProgramCopy::ProgramCopy(const QString& program)
    : folder_(QDir::tempPath() + QStringLiteral("/corvana-program-XXXXXX"))
{
    problem_ = copy(program);
    if (problem_.isEmpty())
        path_ = folder_.filePath(QStringLiteral("bin/") + QFileInfo(program).fileName());
}

QString ProgramCopy::copy(const QString& program) const
{
    if (!folder_.isValid())
        return QStringLiteral("no temporary folder: ") + folder_.errorString();
    QString problem;
    const QStringList libraries = buildsLibraries(program, &problem);
    if (!problem.isEmpty())
        return problem;
    const QString bin = folder_.filePath(QStringLiteral("bin"));
    const QString lib = folder_.filePath(QStringLiteral("lib"));
    if (!folderForEveryone(folder_.path()) || !folderForEveryone(bin) || !folderForEveryone(lib))
        return QStringLiteral("%1 could not be opened to every account").arg(folder_.path());
    for (const QString& file : QStringList{program} + libraries) {
        if (!copiedForEveryone(file, file == program ? bin : lib))
            return QStringLiteral("%1 could not be copied to %2").arg(file, folder_.path());
    }
    return {};
}

} // namespace corvana::test
