#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;

namespace corvana {

// One lead's row of a cycles column: the ST template centred at 25 mm/s and 10 mm/mV, marks
// at its Z, J and J+ms points, the ST level and slope in the ST unit, and the lead name.
class UIReportSampleCardiacBottomSTCellView
{
public:
    static constexpr float kPixelsPerSecond = 295.275f; // 25 mm/s at 11.811 px/mm
    static constexpr float kMarkHalfHeight = 35.433f;    // 3 mm
    static constexpr float kUnitWidth = 117.244f;

    explicit UIReportSampleCardiacBottomSTCellView(const QSizeF& size, uint32_t stUnit);

    void setLead(int64_t lead) { lead_ = lead; }
    void setRate(float rate) { rate_ = rate; }
    void setUv(float uv);
    void setSlope(float slope);
    void setStTemplate(const QList<int16_t>& samples) { template_ = samples; }
    void setZ(int64_t z) { z_ = z; }
    void setJ(int64_t j) { j_ = j; }
    void setJMS(int64_t jms) { jms_ = jms; }
    void setShowLeadName(bool show) { showLeadName_ = show; }

    QString uvText() const { return uvText_; }
    QString uvUnitText() const { return uvUnit_; }
    QString slopeText() const { return slopeText_; }
    QString slopeUnitText() const { return slopeUnit_; }

    // Where the template starts, nothing when there is none to draw.
    std::optional<float> templateLeft() const;
    float sampleStep() const { return kPixelsPerSecond / rate_; }
    // x of the name label: the template's start, never left of the row.
    float nameX() const;
    // The Z, J and J+ms marks.
    QList<float> markXs() const;

    void paint(QPainter& painter) const;

private:
    QSizeF size_;
    uint32_t stUnit_;
    int64_t lead_ = 0;
    float rate_ = 0;
    QList<int16_t> template_;
    int64_t z_ = 0, j_ = 0, jms_ = 0;
    bool showLeadName_ = false;
    QString uvText_, slopeText_;
    QString uvUnit_ = QStringLiteral("mm");
    QString slopeUnit_ = QStringLiteral("mV/s");
};

} // namespace corvana
