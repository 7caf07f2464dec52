#pragma once

#include "app/stview/STLists.h"
#include "app/stview/STStripTime.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace corvana {

class UISTLeadInAllView;

// The all-leads ST trend strip under the progress bar: twelve thin bands, I at the top to V6 at
// the bottom, each second coloured by its ST level, on the progress bar's time axis.
// Main thread only.
class UIST2AllView : public QWidget, public STStripTime
{
public:
    UIST2AllView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setZeroSTstart(float zeroSTstart);
    void setZeroRunningStart(float zeroRunningStart);
    void setWidthPerSecond(float widthPerSecond);
    void reloadUnitSettings();
    // Twelve levels in µV, one second of every lead.
    void appendSTData(const STLevels& levels);
    // Twelve series in µV; none empties every band.
    void showExistSTResult(const QList<QList<float>>& series);
    void showPretestSTResult(const QList<QList<float>>& series);


    const QList<UISTLeadInAllView*>& leadsArray() const { return leadsArray_; }
    const QList<QLabel*>& labelsArray() const { return labelsArray_; }
    QLabel* unitLabel() const { return unitLabel_; }
    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* unitImageView() const { return unitImageView_; }

private:
    float scale_;
    QLabel* unitLabel_;
    QLabel* unitImageView_;
    QLabel* nameLabel_;
    QList<QLabel*> labelsArray_;
    QList<UISTLeadInAllView*> leadsArray_;
};

} // namespace corvana
