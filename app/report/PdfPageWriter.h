#pragma once

#include "platform/documents/WriteFault.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace corvana {

class PdfFile;

// Writes page images into one PDF on a thread of its own, so that the next page is made while
// the last one is compressed into the file. At most one page waits with the writer: `add`
// returns once the writer has taken the page it is given, after the page before it is written.
// Each page image lies centred on the paper under an invisible line of its caption, so that the
// file can be searched. Any one thread may call it.
class PdfPageWriter
{
public:
    // Opens `path` for pages of `paper` points, each page image drawn `pointsPerPixel` points a
    // pixel.
    PdfPageWriter(const QString& path, const QSizeF& paper, double pointsPerPixel);
    // Ends the file if neither `finish` nor `abandon` was called.
    ~PdfPageWriter();

    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    // False once the file could not be opened or written; the page is then dropped.
    bool add(QImage page, const QString& caption);
    // Writes the last page and ends the file; false when anything could not be written.
    bool finish();
    // Ends without a file: whatever was at the path stays as it was.
    void abandon();
    // Why the file could not be written, once finished.
    WriteFault fault();

private:
    struct Page
    {
        QImage image;
        QString caption;
    };

    void run(const QString& path);
    // The page's object number.
    int writePage(PdfFile& file, int pageTree, int font, const Page& page) const;
    // The next page to write, or nothing once the file is to be ended.
    std::optional<Page> take();

    QSizeF paper_;
    double pointsPerPixel_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Page> waiting_;
    bool writing_ = false;
    bool ending_ = false;
    bool failed_ = false;
    bool finished_ = false;
    bool abandoned_ = false;
    WriteFault fault_;
    std::thread thread_;
};

} // namespace corvana
