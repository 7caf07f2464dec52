// What the program keeps in the Documents folder (patients' names, recordings, logs) is its
// user's alone: no other local user may read a file of it or list a folder of it.
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace corvana::test {
namespace {

// demo-run's resting ECG runs at real time; a loaded machine takes minutes for the whole test.
constexpr int kChildTimeoutMs = 6 * 60 * 1000;

// Every entry below the folder, links not followed, with its mode where others may reach it.
QStringList reachableByOthers(const QString& folder)
{
    QStringList open;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat entry = {};
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || S_ISLNK(entry.st_mode))
            continue;
        if ((entry.st_mode & 077) != 0)
            open << QStringLiteral("%1 %2").arg(entry.st_mode & 0777, 4, 8, QChar(u'0')).arg(path.mid(folder.size() + 1));
    }
    return open;
}

TEST(PrivateFolder, EverythingADemoTestMakesIsTheUsersAlone)
{
    qtApp();
    TempDocuments docs;
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QString::fromUtf8(demoRunProgram()),
                {QStringLiteral("--stress-seconds"), QStringLiteral("6"), QStringLiteral("--recovery-seconds"),
                 QStringLiteral("3"), QStringLiteral("--pdf"), docs.filePath(QStringLiteral("report.pdf")),
                 QStringLiteral("--documents"), docs.path()});
    ASSERT_TRUE(child.waitForStarted()) << "demo-run did not start";
    const bool ended = waitUntil([&] { return child.state() == QProcess::NotRunning; }, kChildTimeoutMs);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(ended) << "demo-run had not ended within " << kChildTimeoutMs / 1000 << " s";
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().right(3000).toStdString();

    const QStringList open = reachableByOthers(docs.path());
    EXPECT_TRUE(open.isEmpty()) << open.size() << " entries others may reach: "
                                << open.join(QStringLiteral(", ")).toStdString();
}

} // namespace
} // namespace corvana::test
