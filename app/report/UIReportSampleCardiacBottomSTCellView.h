#pragma once

#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <QPointF>

#include <cstdint>
#include <optional>

class QFont;
class QPainter;

namespace corvana {

// One lead's row of a cycles column: the ST template centred at 25 mm/s and 10 mm/mV, marks
// at its Z, J and J+ms points, the ST level and slope in the ST unit, and the lead name. The
// row does not clip: a beat taller than the row runs into its neighbours' rows, as on paper.
class UIReportSampleCardiacBottomSTCellView
{
public:
    static constexpr float kPixelsPerSecond = 295.275f; // 25 mm/s at 11.811 px/mm
    static constexpr float kMillimetresPerMv = 10;       // the gain of the paper's millimetre grid
    static constexpr float kMarkHalfHeight = 35.433f;    // 3 mm
    static constexpr qreal kValueLineHeight = 34;
    static constexpr qreal kValueUnitGap = 8;
    static constexpr qreal kTracePen = 3;

    // What a row draws, in the order a column paints them across all its rows: the marks, the
    // lead names, the beats over them, and the values over everything, so that no neighbour's
    // beat ever covers a value.
    enum class Layer { Marks, Name, Beat, Values };
    static constexpr Layer kLayers[] = {Layer::Marks, Layer::Name, Layer::Beat, Layer::Values};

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

    const QSizeF& size() const { return size_; }
    QString uvText() const { return uvText_; }
    QString uvUnitText() const { return uvUnit_; }
    QString slopeText() const { return slopeText_; }
    QString slopeUnitText() const { return slopeUnit_; }

    // Where the template starts, nothing when there is none to draw: centred in the row, then
    // moved by the shift (negative to the left).
    std::optional<float> templateLeft() const;
    float templateWidth() const { return float(template_.size()) * sampleStep(); }
    void setTemplateShift(float dx) { shift_ = dx; }
    float sampleStep() const { return kPixelsPerSecond / rate_; }
    // x of the name label: the template's start, never left of the row.
    float nameX() const;
    // The Z, J and J+ms marks.
    QList<float> markXs() const;
    // The drawn beat and the marks' lines, in row pixels; empty when there is nothing to draw.
    QPolygonF traceLine() const;
    QList<QLineF> markLines() const;

    bool showsLeadName() const { return showLeadName_; }
    QRectF nameRect() const;
    // The white box the lead name stands on.
    QRectF nameBox() const;
    // Where the name's text starts; by default at the beat's start at the row's top.
    void setNamePlace(const QPointF& topLeft) { namePlace_ = topLeft; }
    // The level and slope with their units, two lines: the size they need and where they are
    // drawn. The column places them where no trace runs.
    QSizeF valueBlockSize() const;
    const QRectF& valueRect() const { return valueRect_; }
    void setValueRect(const QRectF& rect) { valueRect_ = rect; }

    // One layer of the row. `paper` is where the beat may put ink, in row pixels: only its edge
    // cuts the beat, never the row's.
    void paint(QPainter& painter, Layer layer, const QRectF& paper) const;

private:
    float baseline() const { return float(size_.height()) * 0.5f; }
    void paintMarks(QPainter& painter) const;
    void paintName(QPainter& painter) const;
    void paintValues(QPainter& painter) const;
    static QFont valueFont();
    static QFont nameFont();

    QSizeF size_;
    uint32_t stUnit_;
    int64_t lead_ = 0;
    float rate_ = 0;
    QList<int16_t> template_;
    int64_t z_ = 0, j_ = 0, jms_ = 0;
    bool showLeadName_ = false;
    float shift_ = 0;
    // Until a beat's values are set: nothing was measured.
    QString uvText_ = QStringLiteral("--");
    QString slopeText_ = QStringLiteral("--");
    QString uvUnit_;
    QString slopeUnit_;
    QRectF valueRect_;
    std::optional<QPointF> namePlace_;
};

} // namespace corvana
