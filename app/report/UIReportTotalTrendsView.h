#pragma once

#include "app/report/UIReportEventView.h"
#include "app/report/UIReportMaxHRView.h"
#include "app/report/UIReportRealMaximumHRView.h"

#include <QList>
#include <QSizeF>
#include <QString>

class QPainter;
class QPainterPath;

namespace corvana {

class RecordedValues;
class StoredObject;
class StressTest;

// The top chart of the trends page over the whole test: heart rate with a shaded area, SpO2,
// METs, blood-pressure readings, event icons, the predicted and reached maximum heart rate and
// the start of recovery. Heart rate and pressure share the left scale (0–240); SpO2 (50–100 %)
// and METs (0–24) are on the right. It reads the recording at every drawing.
class UIReportTotalTrendsView
{
public:
    static constexpr float kSpace = 15;
    static constexpr float kTopSpace = 30;
    static constexpr float kBottomSpace = 54;
    static constexpr float kLeftSpace = 50;
    static constexpr float kRightSpace = 50;
    static constexpr float kUnitSpace = 8;

    explicit UIReportTotalTrendsView(const QSizeF& size = QSizeF(1000, 614));

    void setTest(const StressTest* test, const RecordedValues* recorded);
    void setColorType(int type) { colorType_ = type; }
    int colorType() const { return colorType_; }

    const QSizeF& size() const { return size_; }
    float pixPerHR() const { return pixPerHR_; }
    float pixPermmHg() const { return pixPerHR_; }
    float pixPerSpO2() const { return pixPerSpO2_; }
    float pixPerMET() const { return pixPerMET_; }
    // Pixels per second of test time and the pre-test span's width; 0 for a test of no length.
    float pixPerSecond() const;
    float preWidth() const;
    float baseY() const { return float(size_.height()) - kSpace - kBottomSpace; }
    float exerciseZeroX() const { return kSpace + kLeftSpace + preWidth(); }

    // The test's events as they are now: ST, blood pressure, manual, SpO2, top ST, maximum HR.
    QList<StoredObject*> eventsArray() const;
    // The icons of those events as drawn, none covering another.
    QList<UIReportEventView> eventIcons() const;
    // Minute ticks of the time axis in seconds of exercise, and the text under the first tick.
    QList<int> tickSeconds() const;
    QString pretestLabel() const;
    // Texts of the scale columns at v = 0, 20, … 240.
    static QString leftLabel(int v);
    static QString spo2Label(int v);
    static QString metLabel(int v);

    // The predicted and reached maximum heart-rate bands as they are drawn.
    struct MaximumHRBands
    {
        UIReportMaxHRView predicted;
        UIReportRealMaximumHRView reached;
        bool reachedRecorded = false;
    };
    MaximumHRBands maximumHRBands() const;

    void paint(QPainter& painter) const;

private:
    float pretestSpan() const;
    float exerciseSpan() const;
    // The exercise seconds the chart reads: no more than were recorded.
    float recordedExerciseSpan() const;
    void paintScales(QPainter& painter) const;
    void paintTimeAxis(QPainter& painter) const;
    // The heart-rate or SpO2 series over deep breathing, warm-up and exercise; a 0 heart rate
    // or an SpO2 of 50 or less leaves a gap. Also gives the top y of the exercise points,
    // whether any point was drawn and the x of the first pre-test second.
    QPainterPath seriesPath(bool spo2, float& yTop, bool& any, float& firstX) const;
    void paintHeartRate(QPainter& painter) const;
    void paintSpO2(QPainter& painter) const;
    void paintMETs(QPainter& painter) const;
    void paintBloodPressures(QPainter& painter) const;
    void paintEvents(QPainter& painter) const;
    void paintRecoveryLine(QPainter& painter) const;
    void paintMaximumHR(QPainter& painter) const;

    QSizeF size_;
    const StressTest* test_ = nullptr;
    const RecordedValues* recorded_ = nullptr;
    int colorType_ = 0;
    float pixPerHR_ = 0;
    float pixPerSpO2_ = 0;
    float pixPerMET_ = 0;
};

} // namespace corvana
