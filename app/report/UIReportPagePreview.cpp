#include "app/report/UIReportPagePreview.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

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
    const qreal byWidth = qreal(view.width()) / page_.width();
    const qreal byHeight = qreal(view.height()) / page_.height();
    // A wide page shows whole; a tall one as wide as the viewer, beside the scroll bar it
    // then needs, so that it never scrolls sideways.
    if (page_.width() > page_.height())
        return std::min(byWidth, byHeight);
    if (page_.height() * byWidth <= view.height() || verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return byWidth;
    return qreal(view.width() - verticalScrollBar()->sizeHint().width()) / page_.width();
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
    // Rounded down, so that a page fitted to the viewer does not overflow it by a pixel.
    const QSize shown(int(std::floor(page_.width() * zoom_ + 1e-6)), int(std::floor(page_.height() * zoom_ + 1e-6)));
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
