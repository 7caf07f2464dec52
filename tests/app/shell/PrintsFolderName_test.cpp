// Something of another user's at the prints folder's name: the program keeps its printed pages in
// a folder of its own under the next name, and the note of a kept page names that folder.
#include "app/records/RecordStore.h"
#include "app/report/PelkPoster.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/PrintServiceLauncher.h"
#include "tests/app/shell/ShellFixture.h"
#include "tools/printservice/PrintService.h"

#include <QImage>
#include <QSignalSpy>

#include <unistd.h>

namespace corvana::test {
namespace {

class FolderNeverFollowedPrints : public ShellTest
{
protected:
    ~FolderNeverFollowedPrints() override { PelkPoster::shared().setPort(PelkPoster::kDefaultPort); }
};

TEST_F(FolderNeverFollowedPrints, TheNoteOfAKeptPageNamesTheFolderItIsKeptIn)
{
    const QString usual = QString::fromLatin1(PrintServiceLauncher::kFolder);
    QTemporaryDir elsewhere;
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.filePath(QStringLiteral("gone"))).constData(),
                        QFile::encodeName(docs.filePath(usual)).constData()), 0);
    QTemporaryDir noPrograms;
    AppDelegate program;
    program.launch(noPrograms.path(), kScreenWidth, &settings(), silentPrintPort());
    const QString taken = usual + QStringLiteral("-2");
    ASSERT_TRUE(QFileInfo(docs.filePath(taken)).isDir()) << "no folder of the program's own under the next name";

    // The service keeps the pages where the program chose, and the program says where.
    PrintService::Options options;
    options.folder = docs.filePath(taken);
    options.port = 0;
    options.print = PrintService::PrintMode::Keep;
    PrintService service(options);
    PelkPoster& poster = PelkPoster::shared();
    poster.setServiceLookup({});
    poster.setPort(service.start());
    ASSERT_NE(poster.port(), 0u) << "the print service listens";
    QSignalSpy finished(&poster, &PelkPoster::uploadFinished);
    QImage page(200, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    poster.postImage(page, QStringLiteral("page"), QStringLiteral("Corvana"));
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); })) << "the upload never finished";
    const QStringList kept = QDir(docs.filePath(taken)).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(finished.first().at(1).toString().toStdString(),
              QString::fromLatin1(PelkPoster::kKeptText).arg(taken, kept.first()).toStdString());
    closeTopLevels();
    RecordStore::close();
}

} // namespace
} // namespace corvana::test
