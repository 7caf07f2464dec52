#include "app/report/ReportOutput.h"

#include "app/report/PdfPageWriter.h"
#include "app/report/UIReportBaseObject.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/ReplacingFile.h"
#include "platform/documents/SharedFolder.h"
#include "platform/documents/WriteFault.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace corvana {

namespace {

const QString kPrintAgain = QStringLiteral("print again");

void tell(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

ReportOutput::PageSource listed(const QList<QImage>& pages)
{
    return [&pages](qsizetype index) { return pages[index]; };
}

QString unmade(qsizetype index)
{
    return QStringLiteral("The page %1 of the report could not be made.").arg(index + 1);
}

QByteArray encoded(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG") ? png : QByteArray();
}

// The PNG put at `path` in one step, written beside and moved over so that a failed write
// leaves no half page; why not, otherwise, once the part written is gone.
std::optional<WriteFault> refusal(const QByteArray& png, const QString& path)
{
    ReplacingFile file(path);
    if (file.open() && file.write(png) == png.size() && file.commit())
        return std::nullopt;
    file.cancelWriting();
    return file.fault();
}

// Pages of these sizes were not written into `folder`, the first at `shown`.
QString pagesNotWritten(const WriteFault& fault, const QList<qint64>& sizes, const QString& folder,
                        const QString& shown)
{
    return fault.needing(sizes, folder).told(
        QStringLiteral("The page %1 cannot be written").arg(QDir::toNativeSeparators(shown)), kPrintAgain);
}

} // namespace

QString ReportOutput::testFolder(const QString& folderName, SharedFolder* opened, QString* error, bool* setAside)
{
    if (setAside)
        *setAside = false;
    const bool single = !folderName.isEmpty() && folderName != QLatin1String(".") && folderName != QLatin1String("..")
                        && !folderName.contains(u'/') && !folderName.contains(u'\\');
    if (!single) {
        tell(error, QStringLiteral("The test's folder name \"%1\" is not usable.").arg(folderName));
        return {};
    }
    // Only the user's own folder: pages written through another's link would go to someone else's.
    const SharedFolder documents(documentsFolder());
    *opened = documents.openFolder(folderName);
    if (opened->isOpen())
        return documentsPath(folderName);
    // Moved away or another account's: a folder made at its name would keep the recording from
    // being put back, and the test from saying that its recording is missing.
    QString aside = QString::fromLatin1(kSetAsideFolder);
    const SharedFolder pages = documents.folder(SharedFolder::numbered(QString::fromLatin1(kSetAsideFolder)),
                                                SharedFolder::Reuse::OwnOrNew, &aside);
    const QString folder = documentsPath(aside + u'/' + folderName);
    // A failed making of either folder leaves its cause in errno: the second is not tried then.
    *opened = pages.folder(SharedFolder::only(folderName), SharedFolder::Reuse::OwnOrNew);
    if (!opened->isOpen()) {
        tell(error, WriteFault::ofErrno().told(
                        QStringLiteral("The folder %1 cannot be made").arg(QDir::toNativeSeparators(folder)),
                        kPrintAgain));
        return {};
    }
    if (setAside)
        *setAside = true;
    return folder;
}

QStringList ReportOutput::writePngPages(const QList<QImage>& pages, const SharedFolder& folder, const QString& shown,
                                        QString* error)
{
    return writePngPages(pages.size(), listed(pages), folder, shown, error);
}

QStringList ReportOutput::writePngPages(qsizetype count, const PageSource& page, const SharedFolder& folder,
                                        const QString& shown, QString* error)
{
    QStringList paths;
    for (qsizetype k = 0; k < count; ++k) {
        const QImage image = page(k);
        if (image.isNull()) {
            tell(error, unmade(k));
            return {};
        }
        const QString name = QString::asprintf("report_%d.png", int(k + 1));
        // Through the folder as opened: whatever is put at its name after that is never written.
        const QString path = QDir(shown).filePath(name);
        const QByteArray png = encoded(image);
        if (png.isEmpty()) {
            tell(error, unmade(k));
            return {};
        }
        const std::optional<WriteFault> fault = refusal(png, QDir(folder.path()).filePath(name));
        if (!fault) {
            paths.append(path);
            continue;
        }
        // On a full disk the pages left are made and counted, so that the room they need is told.
        QList<qint64> sizes{png.size()};
        for (qsizetype rest = k + 1; fault->diskFull() && rest < count; ++rest)
            sizes.append(encoded(page(rest)).size());
        tell(error, pagesNotWritten(*fault, sizes, folder.path(), path));
        return {};
    }
    return paths;
}

QByteArray ReportOutput::writePng(const QImage& image, const QString& path, QString* error)
{
    const QByteArray png = encoded(image);
    if (png.isEmpty()) {
        tell(error, QStringLiteral("The page %1 could not be made.").arg(QDir::toNativeSeparators(path)));
        return {};
    }
    const std::optional<WriteFault> fault = refusal(png, path);
    if (!fault)
        return png;
    tell(error, pagesNotWritten(*fault, {png.size()}, QFileInfo(path).absolutePath(), path));
    return {};
}

QSizeF ReportOutput::pdfPageSize(bool landscape)
{
    const QSizeF a4{kPdfWidth, kPdfHeight};
    return landscape ? a4.transposed() : a4;
}

bool ReportOutput::writePdf(const QList<QImage>& pages, const QStringList& captions, const QString& path,
                            bool landscape, QString* error)
{
    return writePdf(pages.size(), listed(pages), captions, path, landscape, error);
}

bool ReportOutput::writePdf(qsizetype count, const PageSource& page, const QStringList& captions, const QString& path,
                            bool landscape, QString* error)
{
    return writePdf(count, page, captions, path, pdfPageSize(landscape), error);
}

bool ReportOutput::writePdf(qsizetype count, const PageSource& page, const QStringList& captions, const QString& path,
                            const QSizeF& paper, QString* error)
{
    PdfPageWriter writer(path, paper, kPointsPerMm / UIReportBaseObject::kPixelsPerMm);
    const auto unwritable = [&] {
        return writer.fault().told(QStringLiteral("The file %1 cannot be written").arg(QDir::toNativeSeparators(path)),
                                   QStringLiteral("make the PDF again"));
    };
    for (qsizetype k = 0; k < count; ++k) {
        QImage image = page(k);
        if (image.isNull()) {
            writer.abandon();
            tell(error, unmade(k));
            return false;
        }
        if (!writer.add(std::move(image), captions.value(k))) {
            writer.abandon();
            tell(error, unwritable());
            return false;
        }
    }
    if (!writer.finish()) {
        tell(error, unwritable());
        return false;
    }
    return true;
}

} // namespace corvana
