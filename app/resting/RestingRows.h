#pragma once

#include <QRectF>

class QAbstractItemView;

namespace corvana {

// Gives a list of rows `rowHeight` high the frame's top and as many whole rows of the frame's
// height as fit, and scrolls it a row at a time, so that no row is ever shown cut in half.
void showWholeRows(QAbstractItemView* list, const QRectF& frame, int rowHeight);

} // namespace corvana
