#include "app/patients/ItemsScrollView.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace corvana {

ItemsScrollView::ItemsScrollView(Arrangement arrangement, QWidget* parent)
    : QScrollArea(parent)
    , arrangement_(arrangement)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    auto* canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    setWidget(canvas);
    viewport()->setAutoFillBackground(false);
}

void ItemsScrollView::setItemSize(const QSizeF& size, qreal margin)
{
    itemSize_ = size;
    margin_ = margin;
    arrange();
}

namespace {

// An item may be dropped from inside its own button's callback: delete it later.
void dispose(QWidget* item)
{
    item->hide();
    item->deleteLater();
}

} // namespace

void ItemsScrollView::setItems(const QList<QWidget*>& items)
{
    for (QWidget* old : items_)
        dispose(old);
    items_ = items;
    for (QWidget* item : items_) {
        item->setParent(widget());
        item->show();
    }
    arrange();
}

void ItemsScrollView::replaceItem(int index, QWidget* item)
{
    if (index < 0 || index >= items_.size())
        return;
    dispose(items_[index]);
    items_[index] = item;
    item->setParent(widget());
    item->show();
    arrange();
}

void ItemsScrollView::removeItem(int index)
{
    if (index < 0 || index >= items_.size())
        return;
    dispose(items_.takeAt(index));
    arrange();
}

int ItemsScrollView::indexOf(const QWidget* item) const
{
    return int(items_.indexOf(const_cast<QWidget*>(item)));
}

void ItemsScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    arrange();
}

void ItemsScrollView::arrange()
{
    const qreal width = viewport()->width();
    if (arrangement_ == Arrangement::Rows) {
        for (int i = 0; i < items_.size(); ++i)
            items_[i]->setGeometry(QRectF(0, i * itemSize_.height(), width, itemSize_.height()).toRect());
        widget()->resize(int(width), int(std::ceil(items_.size() * itemSize_.height())));
        return;
    }
    const qreal cellWidth = itemSize_.width() + 2 * margin_;
    const qreal cellHeight = itemSize_.height() + 2 * margin_;
    const int columns = cellWidth > 0 ? std::max(1, int(width / cellWidth)) : 1;
    for (int i = 0; i < items_.size(); ++i) {
        const QPointF at((i % columns) * cellWidth + margin_, (i / columns) * cellHeight + margin_);
        items_[i]->setGeometry(QRectF(at, itemSize_).toRect());
    }
    const int lines = (int(items_.size()) + columns - 1) / columns;
    widget()->resize(int(width), int(std::ceil(lines * cellHeight)));
}

} // namespace corvana
