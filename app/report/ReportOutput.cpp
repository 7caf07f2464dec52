#include "app/report/ReportOutput.h"

#include "platform/documents/DocumentsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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
    // Single precision, as the page sizes have always been given.
    const QSizeF a4{double(float(kPdfWidth)), double(float(kPdfHeight))};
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
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        tell(error, QStringLiteral("The file %1 cannot be replaced.").arg(path));
        return false;
    }
    const QSizeF paper = pdfPageSize(landscape);
    {
        QPdfWriter writer(path);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(paper, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Corvana"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            tell(error, QStringLiteral("The file %1 cannot be written.").arg(path));
            return false;
        }
        for (qsizetype k = 0; k < count; ++k) {
            QImage image = page(k);
            if (image.isNull()) {
                painter.end();
                tell(error, unmade(k));
                return false;
            }
            if (k > 0)
                writer.newPage();
            // Pages are opaque: without an alpha channel no soft mask is written. Converted in
            // place where it can be, so that no second copy of the page is held.
            if (image.hasAlphaChannel())
                image.convertTo(QImage::Format_RGB32);
            // The caption lies under the page picture: found by a search, never seen.
            painter.setPen(Qt::white);
            painter.drawText(QPointF(40, 40), captions.value(k));
            painter.drawImage(QPointF((paper.width() - image.width()) / 2, (paper.height() - image.height()) / 2),
                              image);
        }
        if (!painter.end()) {
            tell(error, QStringLiteral("The file %1 cannot be written.").arg(path));
            return false;
        }
    }
    // QPdfWriter reports no write errors of its own: the file must be there and not empty.
    if (QFileInfo(path).size() <= 0) {
        tell(error, QStringLiteral("The file %1 cannot be written.").arg(path));
        return false;
    }
    return true;
}

} // namespace corvana
