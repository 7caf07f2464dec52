// The print service as the program launches it: with a printer on the system, the pages the
// program sends are printed, not only kept.
#include "app/report/PelkPoster.h"
#include "app/shell/PrintServiceLauncher.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QImage>

#include <csignal>

namespace corvana {
namespace test {

namespace {

constexpr int kServiceMs = 60000;
constexpr int kQueueMs = 120000;

// The program folder holds the real service behind a small script that notes its process (to
// end it after the test) and keeps it off the real port and out of the Documents folder.
class LaunchedService
{
public:
    explicit LaunchedService(quint16 port)
    {
        const QByteArray script = "#!/bin/sh\necho $$ > '" + folder_.filePath(QStringLiteral("pid")).toLocal8Bit()
                                  + "'\nexec '" + QByteArray(printServiceProgram()) + "' \"$@\" --port "
                                  + QByteArray::number(port) + " --folder '"
                                  + folder_.filePath(QStringLiteral("kept")).toLocal8Bit() + "'\n";
        QFile program(folder_.filePath(QString::fromLatin1(PrintServiceLauncher::kProgram)));
        if (program.open(QIODevice::WriteOnly) && program.write(script) == script.size())
            program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~LaunchedService()
    {
        QFile noted(folder_.filePath(QStringLiteral("pid")));
        if (noted.open(QIODevice::ReadOnly))
            if (const int pid = noted.readAll().trimmed().toInt(); pid > 0)
                ::kill(pid, SIGTERM);
    }
    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};

} // namespace

TEST(PrintServiceLauncher, PagesArePrintedWhereTheSystemHasAPrinter)
{
    qtApp();
    TempDocuments docs;
    PrivateCups cups;
    if (!cups.ready())
        GTEST_SKIP() << "no print queue can be set up here: " << cups.whyNot().toStdString();
    cups.exportEnvironment();
    const quint16 port = silentPrintPort();
    LaunchedService service(port);

    ASSERT_TRUE(PrintServiceLauncher::ensureRunning(service.folder(), port));
    ASSERT_TRUE(waitUntil([&] { return PrintServiceLauncher::running(port); }, kServiceMs)) << "the service answers";
    PelkPoster poster;
    poster.setPort(port);
    QStringList told;
    QObject::connect(&poster, &PelkPoster::uploadFinished, &poster,
                     [&](bool, const QString& message) { told.append(message); });
    QImage page(600, 400, QImage::Format_RGB32);
    page.fill(Qt::black);
    poster.postImage(page, QStringLiteral("autoPrint.png"), QStringLiteral("Corvana"));
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }, kServiceMs));
    EXPECT_EQ(told, QStringList{QStringLiteral("Sent to printer corvana-test")});
    EXPECT_FALSE(cups.waitForOutput(kQueueMs).isEmpty()) << "the page reached the queue";
}

} // namespace test
} // namespace corvana
