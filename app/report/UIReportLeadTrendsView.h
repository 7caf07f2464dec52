#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>

class QPainter;

namespace corvana {

class StressTest;

// The ST trend of one lead over the whole test on the trends page: level (thick, "LVL") and
// slope (thin, "SLP") per second, pre-test seconds right before the exercise, a minute axis
// and dashed lines at the start of recovery and the end. One axis spans ±0.5 mV of level and
// ±5 mV/s of slope. It reads no files: the trends page fills the four series.
class UIReportLeadTrendsView
{
public:
    static constexpr float kSpace = 15;
    static constexpr float kLeftSpace = 77;
    static constexpr float kRightSpace = 62;
    static constexpr float kRightSTLineSpace = 50;
    static constexpr float kAxisTop = 125;

    explicit UIReportLeadTrendsView(const QSizeF& size = QSizeF(300, 300));

    // Fixes the time scale from the test's whole duration.
    void setTest(const StressTest* test);
    void setCurrentLead(int64_t lead) { currentLead_ = lead; }
    void setColorType(int type) { colorType_ = type; }
    void setSTUnit(uint32_t unit) { stUnit_ = unit; }
    int64_t currentLead() const { return currentLead_; }
    int colorType() const { return colorType_; }

    // Levels in µV, slopes in mV/s, one per second; NaN for a second not recorded.
    QList<float> pretestLvl, pretestSlp, lvl, slp;

    const QSizeF& size() const { return size_; }
    float pixPermV() const { return pixPermV_; }
    float middle() const { return middle_; }
    float pixPerS() const { return pixPerS_; }
    float levelY(float uv) const { return middle_ - uv / 1000.0f * pixPermV_; }
    float slopeY(float mVPerS) const { return middle_ - mVPerS / 10.0f * pixPermV_; }
    float exerciseZeroX() const;
    // The box between the axes, where the curves may put ink: a value past the axis ends is
    // drawn at the end.
    QRectF plotArea() const;
    // Seconds of exercise with a minute tick; none without a time scale.
    QList<int> tickSeconds() const;
    // The labels of axis step k (5 … −5, even k only) in the ST unit.
    static QString levelLabel(int k, uint32_t stUnit);
    static QString slopeLabel(int k, uint32_t stUnit);

    void paint(QPainter& painter) const;

private:
    void paintAxes(QPainter& painter) const;
    void paintCurve(QPainter& painter, const QList<float>& pretest, const QList<float>& exercise, bool level) const;
    void paintDashes(QPainter& painter) const;

    QSizeF size_;
    const StressTest* test_ = nullptr;
    int64_t currentLead_ = 0;
    int colorType_ = 0;
    uint32_t stUnit_ = 2;
    float pixPermV_ = 0;
    float middle_ = 0;
    float projectDuration_ = 0;
    float pixPerS_ = 0;
    float pretestSeconds_ = 0;
    float recoveryBegin_ = 0;
};

} // namespace corvana
