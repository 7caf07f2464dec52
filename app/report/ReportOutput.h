#pragma once

#include "platform/documents/SharedFolder.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvana {

// Writes the full report's page images to disk: PNG pages for the print dialog, one PDF for
// sharing. Every write is checked; a failure gives its reason in `error`. Main thread.
class ReportOutput
{
public:
    static constexpr double kPointsPerMm = 72.0 / 25.4;
    // A4 in points; the page images lie on it at their own 11.811 px/mm.
    static constexpr double kPdfWidth = 210.0 * kPointsPerMm;
    static constexpr double kPdfHeight = 297.0 * kPointsPerMm;

    // Makes page `index` when it is written, so that only one page is held at a time; a null
    // page stops the write.
    using PageSource = std::function<QImage(qsizetype index)>;

    ReportOutput() = delete;

    // Where the printed pages of a test whose own folder cannot be reached go, in Documents.
    static constexpr const char* kSetAsideFolder = "Corvana Report Pages";

    // The folder a test's printed pages go into, opened in *opened, its path returned: its own
    // inside Documents; when that cannot be reached, a folder of its name inside kSetAsideFolder
    // (*setAside true), nothing being made at its own name. Empty when the stored name is no
    // single folder name, so that a name from an imported archive cannot point elsewhere, or when
    // no folder can be made.
    static QString testFolder(const QString& folderName, SharedFolder* opened, QString* error,
                              bool* setAside = nullptr);
    // "report_1.png", "report_2.png", … in the open `folder`, whose path is `shown`, replacing
    // earlier files of those names. The paths in page order, or nothing when any page could not
    // be written.
    static QStringList writePngPages(const QList<QImage>& pages, const SharedFolder& folder, const QString& shown,
                                     QString* error);
    static QStringList writePngPages(qsizetype count, const PageSource& page, const SharedFolder& folder,
                                     const QString& shown, QString* error);
    // The image as a PNG file at `path`, put in place of whatever stood there in one step; the
    // bytes written, or nothing (with the reason) when it could not be.
    static QByteArray writePng(const QImage& image, const QString& path, QString* error);
    // One page per image, centred on A4 (turned when `landscape`), each under an invisible line
    // of its caption so that the file can be searched. Written beside `path` and moved over when
    // whole: when any page cannot be made or written, false, and an earlier file stays as it was.
    static bool writePdf(const QList<QImage>& pages, const QStringList& captions, const QString& path, bool landscape,
                         QString* error);
    static bool writePdf(qsizetype count, const PageSource& page, const QStringList& captions, const QString& path,
                         bool landscape, QString* error);
    // The same on paper of `paper` points.
    static bool writePdf(qsizetype count, const PageSource& page, const QStringList& captions, const QString& path,
                         const QSizeF& paper, QString* error);
    static QSizeF pdfPageSize(bool landscape);
};

} // namespace corvana
