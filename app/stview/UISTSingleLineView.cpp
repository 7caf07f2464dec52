/*
 * Turns one lead's series into child cells, one per value, placed side by side and reused from
 * refresh to refresh. The values are shared, not copied, and setting them draws nothing: refreshST
 * or setCurrentLead has to follow, with the width per second already set.
 */
#include "app/stview/UISTSingleLineView.h"

#include "app/stview/UISTCellView.h"
#include "ecgtools/controls/StandardGeometry.h"

#include <cmath>

namespace corvana {

UISTSingleLineView::UISTSingleLineView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , middle_(float(frame.height()) / 2)
    , pixPerST_(float(frame.height()))
{
    setGeometry(widgetRect(frame));
    setAttribute(Qt::WA_TranslucentBackground);
}

void UISTSingleLineView::setCurrentLead(int lead)
{
    currentLead_ = lead;
    refreshST();
}

UISTCellView* UISTSingleLineView::cellFor(int index)
{
    // New cells go on the end, so an index past the list must equal its size, as it does when
    // refreshST counts up from 0.
    if (index < cellViewsArray_.size())
        return cellViewsArray_[index];
    auto* cell = new UISTCellView(scale_, this);
    cell->setIndex(index);
    cell->setStValue(UISTCellView::kNoValue);
    // With 12 as its lead a new cell matches none of the twelve series, so refreshST cannot skip
    // it and gives it its first geometry.
    cell->setLead(12);
    cell->show();
    cellViewsArray_.append(cell);
    return cell;
}

void UISTSingleLineView::removeAllCellView()
{
    // Pointers handed out by cellFor are dead after this.
    qDeleteAll(cellViewsArray_);
    cellViewsArray_.clear();
}

void UISTSingleLineView::refreshST()
{
    if (!stValuesArray_ || stValuesArray_->isEmpty()) {
        removeAllCellView();
        return;
    }
    // A lead without a series keeps the bars already there.
    if (currentLead_ < 0 || currentLead_ >= stValuesArray_->size())
        return;
    const QList<float>& values = (*stValuesArray_)[currentLead_];
    for (int i = 0; i < values.size(); ++i) {
        const float v = values[i];
        UISTCellView* cell = cellFor(i);
        if (cell->lead() == currentLead_ && cell->index() == i && cell->stValue() == v)
            continue;
        // With a height of 200 the zero line is at 100 and 1 mV spans 200: 0.25 mV gives top 50
        // and height 50, -0.25 mV gives top 100 and height 50.
        const QRectF frame(float(i) * widthPerSecond_, std::min(middle_, middle_ - pixPerST_ * v), widthPerSecond_,
                           std::abs(pixPerST_ * v));
        cell->setGeometry(widgetRect(frame));
        cell->setLead(currentLead_);
        cell->setIndex(i);
        cell->setStValue(v);
    }
}

} // namespace corvana
