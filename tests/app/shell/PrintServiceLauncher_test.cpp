// The print service as the program launches it: with a printer on the system, the pages the
// program sends are printed, not only kept.
#include "app/report/PelkPoster.h"
#include "app/shell/PrintServiceLauncher.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestPaths.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>

namespace corvana {
namespace test {

namespace {

constexpr int kServiceMs = 60000;
constexpr int kQueueMs = 120000;

} // namespace

TEST(PrintServiceLauncher, PagesArePrintedWhereTheSystemHasAPrinter)
{
    qtApp();
    TempDocuments docs;
    PrivateCups cups;
    if (!cups.ready())
        GTEST_SKIP() << "no print queue can be set up here: " << cups.whyNot().toStdString();
    cups.exportEnvironment();
    QTemporaryDir kept;
    // Nothing listens on the silent port, so the launcher starts the real service beside this build.
    PrintServiceLauncher launcher;
    const quint16 port = launcher.ensureRunning(QFileInfo(QString::fromLocal8Bit(printServiceProgram())).path(),
                                                kept.path(), silentPrintPort());
    ASSERT_NE(port, 0) << "the service started";
    PelkPoster poster;
    poster.setServiceLookup([&] { return launcher.service(); });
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
