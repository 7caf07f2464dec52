#include "app/report/ReportOutput.h"

#include "app/report/PdfPageWriter.h"
#include "app/report/UIReportBaseObject.h"
#include "platform/documents/DocumentsFolder.h"

#include <QDir>
#include <QSaveFile>

namespace corvana {

namespace {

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

} // namespace

QString ReportOutput::testFolder(const QString& folderName, QString* error)
{
    const bool single = !folderName.isEmpty() && folderName != QLatin1String(".") && folderName != QLatin1String("..")
                        && !folderName.contains(u'/') && !folderName.contains(u'\\');
    if (!single) {
        tell(error, QStringLiteral("The test's folder name \"%1\" is not usable.").arg(folderName));
        return {};
    }
    const QString folder = documentsPath(folderName);
    if (!QDir().mkpath(folder)) {
        tell(error, QStringLiteral("The folder %1 cannot be made.").arg(folder));
        return {};
    }
    return folder;
}

QStringList ReportOutput::writePngPages(const QList<QImage>& pages, const QString& folder, QString* error)
{
    return writePngPages(pages.size(), listed(pages), folder, error);
}

QStringList ReportOutput::writePngPages(qsizetype count, const PageSource& page, const QString& folder, QString* error)
{
    QStringList paths;
    for (qsizetype k = 0; k < count; ++k) {
        const QImage image = page(k);
        if (image.isNull()) {
            tell(error, unmade(k));
            return {};
        }
        const QString path = QDir(folder).filePath(QString::asprintf("report_%d.png", int(k + 1)));
        // Written beside and moved over, so that a failed write leaves no half page.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
            tell(error, QStringLiteral("The page %1 cannot be written: %2").arg(path, file.errorString()));
            return {};
        }
        paths.append(path);
    }
    return paths;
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
    const QString unwritable = QStringLiteral("The file %1 cannot be written.").arg(path);
    PdfPageWriter writer(path, paper, kPointsPerMm / UIReportBaseObject::kPixelsPerMm);
    for (qsizetype k = 0; k < count; ++k) {
        QImage image = page(k);
        if (image.isNull()) {
            writer.abandon();
            tell(error, unmade(k));
            return false;
        }
        if (!writer.add(std::move(image), captions.value(k))) {
            writer.abandon();
            tell(error, unwritable);
            return false;
        }
    }
    if (!writer.finish()) {
        tell(error, unwritable);
        return false;
    }
    return true;
}

} // namespace corvana
