#pragma once

#include "app/stview/STLists.h"
#include "app/stview/UISTSingleLineView.h"

#include <QRectF>
#include <QWidget>

#include <memory>

class QLabel;

namespace corvana {

// The ST value line: a strip that grows by one column per second, twelve coloured cells per
// second for all leads, or one lead's bars around a zero line with an mV axis. Main thread only.
class UISTLineView : public QWidget
{
public:
    UISTLineView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setMinST(float minST);
    void setMaxST(float maxST);
    void setWidthPerSecond(float widthPerSecond);
    void setZeroSTstart(float zeroSTstart);
    void setZeroSTValueStart(float start) { zeroSTValueStart_ = start + zeroSTstart_; }
    // 0 to 11 one lead's bars (174 high), 12 all leads' cells (94 high), about the same centre.
    void setCurrentLead(int64_t lead);
    void appendSTData(const STLevels& levels);
    void showExistSTResult(const QList<QList<float>>& series);

    int64_t currentLead() const { return currentLead_; }
    float maxST() const { return maxST_; }
    float minST() const { return minST_; }
    float widthPerSecond() const { return widthPerSecond_; }
    float zeroSTValueStart() const { return zeroSTValueStart_; }
    float zeroSTstart() const { return zeroSTstart_; }
    float drawedX() const { return drawedX_; }
    float pixPerST() const { return pixPerST_; }
    float middle() const { return middle_; }
    QList<QList<float>> stValuesArray() const { return *stValuesArray_; }

    // The cell of lead `lead` in the column of second `second` (all-leads mode).
    QRectF columnCell(int second, int lead) const;
    static QString axisText(int k);

    UISTSingleLineView* singleView() const { return singleView_; }
    QLabel* stNameLabel() const { return stNameLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshPix();
    void placeBars();

    float scale_;
    std::shared_ptr<UISTSingleLineView::LeadValues> stValuesArray_;
    UISTSingleLineView* singleView_;
    QLabel* stNameLabel_;
    float drawedX_ = 0;
    float middle_ = 0;
    float pixPerST_ = 0;
    float maxST_ = 0.5f;
    float minST_ = -0.5f;
    float widthPerSecond_ = 0;
    float zeroSTValueStart_ = 0;
    float zeroSTstart_ = 0;
    int64_t currentLead_ = 10;
};

} // namespace corvana
