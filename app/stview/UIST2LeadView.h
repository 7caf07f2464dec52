#pragma once

#include "app/stview/STLists.h"
#include "app/stview/STStripTime.h"

#include <QLineF>
#include <QList>
#include <QWidget>

class QLabel;

namespace corvana {

class UIST2ImageView;

// The one-lead ST trend strip under the progress bar: one lead's ST level per second as a curve
// around a zero line over a dashed grid with a line at every full minute of exercise. It keeps
// the series of all twelve leads, so switching leads loses nothing. Main thread only.
class UIST2LeadView : public QWidget, public STStripTime
{
public:
    UIST2LeadView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    static constexpr int kOpeningLead = 10;

    void setZeroSTstart(float zeroSTstart);
    void setZeroRunningStart(float zeroRunningStart);
    void setWidthPerSecond(float widthPerSecond);
    void reloadUnitSettings();
    void appendSTData(const STLevels& levels);
    void showExistSTResult(const QList<QList<float>>& series);
    void showPretestSTResult(const QList<QList<float>>& series);
    void setCurrentLead(int64_t lead);

    int64_t currentLead() const { return currentLead_; }

    // The zero line, the dashed horizontal grid lines and the minute lines.
    QLineF zeroLine() const;
    QList<QLineF> gridLines() const;
    QList<QLineF> minuteLines() const;

    UIST2ImageView* mainSTView() const { return mainSTView_; }
    const QList<QLabel*>& labelsArray() const { return labelsArray_; }
    QLabel* unitLabel() const { return unitLabel_; }
    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* unitImageView() const { return unitImageView_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Series of the twelve leads in mV from µV; twelve empty ones for none.
    static QList<QList<float>> inMillivolts(const QList<QList<float>>& series);
    void showCurrentLead();

    float scale_;
    float topSpace_;
    QList<QList<float>> stValuesArray_;
    QList<QList<float>> pretestSTsArray_;
    QLabel* nameLabel_;
    QLabel* unitLabel_;
    QLabel* unitImageView_;
    UIST2ImageView* mainSTView_;
    QList<QLabel*> labelsArray_;
    int64_t currentLead_ = kOpeningLead;
};

} // namespace corvana
