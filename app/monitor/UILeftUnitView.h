#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace corvana {

// The column left of the progress bar that labels its vertical scale: the unit caption and
// 220 down to 0 in steps of 20, shared by heart rate and blood pressure. Main thread.
class UILeftUnitView : public QWidget
{
    Q_OBJECT
public:
    UILeftUnitView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // The caption first, then the values from the top.
    const QList<QLabel*>& labelsArray() const { return labelsArray_; }

private:
    QList<QLabel*> labelsArray_;
};

} // namespace corvana
