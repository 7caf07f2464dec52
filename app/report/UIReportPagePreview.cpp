#include "app/report/UIReportPagePreview.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace corvana {

UIReportPagePreview::UIReportPagePreview(QWidget* parent)
    : QScrollArea(parent)
    , content_(new QLabel)
{
    setBackgroundRole(QPalette::Base);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    content_->setScaledContents(true);
    setWidget(content_);
}

qreal UIReportPagePreview::minimumZoom() const
{
    if (page_.isNull())
        return 1.0;
    const QSize view = maximumViewportSize();
    const bool wide = page_.width() > page_.height();
    return wide ? qreal(view.height()) / page_.height() : qreal(view.width()) / page_.width();
}

void UIReportPagePreview::setImage(const QImage& page)
{
    if (page.isNull())
        return;
    page_ = page;
    setZoom(minimumZoom());
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void UIReportPagePreview::clear()
{
    page_ = QImage();
    content_->clear();
    content_->resize(0, 0);
}

void UIReportPagePreview::setZoom(qreal zoom)
{
    zoom_ = std::clamp(zoom, std::min(minimumZoom(), kMaximumZoom), kMaximumZoom);
    showAtZoom();
}

void UIReportPagePreview::showAtZoom()
{
    if (page_.isNull())
        return;
    const QSize shown = (QSizeF(page_.size()) * zoom_).toSize();
    // Scaled once per zoom, so scrolling does not rescale the whole page each time.
    content_->setPixmap(QPixmap::fromImage(page_.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    content_->resize(shown);
}

void UIReportPagePreview::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    setZoom(minimumZoom());
}

void UIReportPagePreview::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    setZoom(zoom_ * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
    event->accept();
}

} // namespace corvana
