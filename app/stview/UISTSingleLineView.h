#pragma once

#include <QList>
#include <QWidget>

#include <memory>

namespace corvana {

class UISTCellView;

// The bars of one lead in the ST value line, one per second, above the zero line for a positive
// level and below it for a negative one. Main thread only.
class UISTSingleLineView : public QWidget
{
public:
    using LeadValues = QList<QList<float>>;

    UISTSingleLineView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setWidthPerSecond(float widthPerSecond) { widthPerSecond_ = widthPerSecond; }
    void setCurrentLead(int lead);
    // The line view's twelve series in mV, shared with it.
    void setStValuesArray(std::shared_ptr<const LeadValues> values) { stValuesArray_ = std::move(values); }
    UISTCellView* cellFor(int index);
    void removeAllCellView();
    void refreshST();

    float widthPerSecond() const { return widthPerSecond_; }
    int currentLead() const { return currentLead_; }
    float middle() const { return middle_; }
    float pixPerST() const { return pixPerST_; }
    const QList<UISTCellView*>& cellViewsArray() const { return cellViewsArray_; }

private:
    float scale_;
    QList<UISTCellView*> cellViewsArray_;
    float middle_;
    float pixPerST_;
    float widthPerSecond_ = 0;
    std::shared_ptr<const LeadValues> stValuesArray_;
    int currentLead_ = 10;
};

} // namespace corvana
