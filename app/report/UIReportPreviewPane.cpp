/*
 * Shows one page image at a time and builds it only when needed. Both controls lead to
 * showEntry(), which notes the entry, tells the listener and lets makePage() ask the source for
 * the image unless the widget is hidden. entry_ and made_ carry a choice made while hidden until
 * setVisible() builds its page. setEntries() needs the pull-down, so useSelector() has to run
 * before it.
 */
#include "app/report/UIReportPreviewPane.h"

#include "app/report/UIReportPagePreview.h"
#include "ecgtools/controls/UIStandardPageControlView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include <QResizeEvent>

#include <algorithm>

namespace corvana {

UIReportPreviewPane::UIReportPreviewPane(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent), scale_(scale)
{
    setGeometry(frame.toRect());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    preview_ = new UIReportPagePreview(this);
    layOutPreview();
}

void UIReportPreviewPane::layOutPreview()
{
    // The page stretches with the pane between the pull-down and the page control, never
    // beneath them.
    const int margin = qRound(60 * scale_);
    // QRect::bottom() is the last row inside the rect: a pull-down 80 px high at 0 ends at 79, so
    // the page starts at 80.
    const int top = selector_ ? selector_->geometry().bottom() + 1 : 0;
    const int bottom = pageControl_ ? pageControl_->geometry().top() : height();
    preview_->setGeometry(margin, top, std::max(1, width() - 2 * margin), std::max(1, bottom - top));
}

void UIReportPreviewPane::useSelector(qreal width)
{
    const QRectF frame(this->width() - width * scale_, 0, width * scale_, 80 * scale_);
    selector_ = new UIStandardSelectButton(frame, scale_, this);
    selector_->setStyle(1);
    selector_->setChangedHandler([this](const QString&) { showEntry(int(selector_->inner())); });
    selector_->raise();
    layOutPreview();
}

void UIReportPreviewPane::usePageControl(int pages)
{
    // The control is made once; later calls only set a new page count and go back to page 1.
    if (!pageControl_) {
        const QRectF frame(width() - 300 * scale_, height() - 120 * scale_, 252 * scale_, 80 * scale_);
        pageControl_ = new UIStandardPageControlView(frame, scale_, this);
        pageControl_->setHandler([this](int64_t page) { showEntry(int(page)); });
        pageControl_->raise();
        layOutPreview();
    }
    pageControl_->setAllPageNumber(pages);
    pageControl_->setCurrentPageNumber(1);
    showEntry(1);
}

void UIReportPreviewPane::setEntries(const NSItemObjects& items, int shown)
{
    selector_->setAvailableItems(items);
    if (items.isEmpty()) {
        selector_->setTitle(QString());
        // -1 marks that nothing is chosen, and makePage() then builds nothing.
        entry_ = -1;
        preview_->clear();
        return;
    }
    const auto found =
        std::find_if(items.cbegin(), items.cend(), [shown](const NSItemObject& item) { return int(item.inner()) == shown; });
    const NSItemObject& item = found == items.cend() ? items.constFirst() : *found;
    selector_->setTitle(item.str());
    selector_->setInner(item.inner());
    showEntry(int(item.inner()));
}

void UIReportPreviewPane::showEntry(int entry)
{
    entry_ = entry;
    made_ = false;
    // The listener runs before the source is asked, so what it changes already counts for this
    // page.
    if (chosen_)
        chosen_(entry);
    // isHidden() asks about this widget's own state: under a parent not yet shown the page is made
    // now.
    if (!isHidden())
        makePage();
}

void UIReportPreviewPane::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (!visible) {
        preview_->clear();
        made_ = false;
    } else if (!made_) {
        // Showing a pane twice does not build its page again.
        makePage();
    }
}

void UIReportPreviewPane::makePage()
{
    if (!source_ || entry_ < 0)
        return;
    preview_->setImage(source_(entry_));
    made_ = true;
}

void UIReportPreviewPane::refit()
{
    preview_->setImage(preview_->image());
}

void UIReportPreviewPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The controls keep to their corners.
    if (selector_)
        selector_->move(width() - selector_->width(), 0);
    layOutPreview();
    if (pageControl_)
        pageControl_->move(width() - qRound(300 * scale_), height() - qRound(120 * scale_));
}

} // namespace corvana
