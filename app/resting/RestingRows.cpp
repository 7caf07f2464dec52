#include "app/resting/RestingRows.h"

#include "ecgtools/controls/StandardGeometry.h"

#include <QAbstractItemView>

#include <algorithm>

namespace corvana {

void showWholeRows(QAbstractItemView* list, const QRectF& frame, int rowHeight)
{
    const QRect rect = widgetRect(frame);
    const int rows = std::max(1, rect.height() / std::max(1, rowHeight));
    list->setGeometry(rect.x(), rect.y(), rect.width(), rows * rowHeight);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

} // namespace corvana
