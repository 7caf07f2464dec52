#include "app/report/PdfPageWriter.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace corvana {

PdfPageWriter::PdfPageWriter(const QString& path, const QSizeF& paper)
    : paper_(paper)
    , thread_([this, path] { run(path); })
{
}

PdfPageWriter::~PdfPageWriter()
{
    finish();
}

bool PdfPageWriter::add(QImage page, const QString& caption)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || (!waiting_ && !writing_); });
    if (failed_ || ending_)
        return false;
    waiting_ = Page{std::move(page), caption};
    changed_.notify_all();
    // Taken, so that the caller's next page is made while this one is written.
    changed_.wait(lock, [this] { return failed_ || !waiting_; });
    return !failed_;
}

bool PdfPageWriter::finish()
{
    {
        std::scoped_lock lock(mutex_);
        if (finished_)
            return !failed_;
        finished_ = true;
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
    return !failed_;
}

std::optional<PdfPageWriter::Page> PdfPageWriter::take()
{
    std::unique_lock lock(mutex_);
    writing_ = false;
    changed_.notify_all();
    changed_.wait(lock, [this] { return waiting_ || ending_; });
    if (!waiting_)
        return std::nullopt;
    std::optional<Page> page = std::move(waiting_);
    waiting_.reset();
    writing_ = true;
    changed_.notify_all();
    return page;
}

void PdfPageWriter::run(const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(paper_, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Corvana"));
    QPainter painter;
    bool ok = painter.begin(&writer);
    if (!ok) {
        std::scoped_lock lock(mutex_);
        failed_ = true;
        changed_.notify_all();
    }
    bool first = true;
    while (std::optional<Page> page = take()) {
        if (!ok)
            continue;
        if (!first)
            writer.newPage();
        first = false;
        // Pages are opaque: without an alpha channel no soft mask is written. Converted in
        // place, so that no second copy of the page is held.
        if (page->image.hasAlphaChannel())
            page->image.convertTo(QImage::Format_RGB32);
        // The caption lies under the page picture: found by a search, never seen.
        painter.setPen(Qt::white);
        painter.drawText(QPointF(40, 40), page->caption);
        painter.drawImage(QPointF((paper_.width() - page->image.width()) / 2,
                                  (paper_.height() - page->image.height()) / 2),
                          page->image);
    }
    if (painter.isActive() && !painter.end())
        ok = false;
    std::scoped_lock lock(mutex_);
    failed_ = failed_ || !ok;
    writing_ = false;
    changed_.notify_all();
}

} // namespace corvana
