#pragma once

#include "app/stview/STLists.h"
#include "app/stview/STTraceFit.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QWidget>

#include <optional>

class QLabel;
class QRegion;

namespace corvana {

class STTraceGeometry;

// One lead's ST tile: the resting and the current ST template drawn over each other and aligned
// at the Z point, the Z, J and J+ms marks, the lead name and the current ST level and slope in
// the user's ST unit. Transparent: the paper behind it is the owner's. A redraw request only
// marks the cell; the next layout pass places the labels and the paint uses the values current
// then, so every setter of one update reaches the same drawing. Main thread only.
class UISTTemplateCellView : public QWidget
{
public:
    UISTTemplateCellView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // What the next drawing shows: nothing at all, or the resting trace with x0 its left end,
    // and the current trace with its shift and marks when they can be drawn.
    struct Drawing
    {
        bool visible = false;
        float x0 = 0;
        float x1 = 0;
        float pointsPerSample = 0;
        std::optional<float> currentShift;
        // A current template whose Z index lies outside it or outside the resting one.
        bool zOutside = false;
        QList<float> marks;
    };

    void setLeadName(const QString& name);
    void setStaticTemplatesArray(const STTemplate& samples);
    void setShowingTemplatesArray(const STTemplate& samples);
    void setRateECG(float rate);
    void setShowingSTuv(int16_t uv);
    void setShowingSTslope(float slope);
    void setIsSTNormal(bool normal);
    void refresh();
    // The ST texts back to the normal colour; texts, values and templates stay.
    void empty();
    void setPixPermm(float pixPermm) { pixPermm_ = pixPermm; }
    void setSpeedX(float speedX) { speedX_ = speedX; }
    void setRateY(float rateY) { rateY_ = rateY; }
    void setPosZ(int64_t z) { posZ_ = int16_t(z); }
    void setPosJ(int64_t j) { posJ_ = int16_t(j); }
    void setPosJms(int64_t jms) { posJms_ = int16_t(jms); }
    void setMiddle(float middle) { middle_ = middle; }

    QString leadName() const { return leadName_; }
    STTemplate staticTemplatesArray() const { return staticTemplatesArray_; }
    STTemplate showingTemplatesArray() const { return showingTemplatesArray_; }
    float rateECG() const { return rateECG_; }
    int16_t showingSTuv() const { return showingSTuv_; }
    float showingSTslope() const { return showingSTslope_; }
    bool isSTNormal() const { return isSTNormal_; }
    float pixPermm() const { return pixPermm_; }
    float speedX() const { return speedX_; }
    float rateY() const { return rateY_; }
    int16_t posZ() const { return posZ_; }
    int16_t posJ() const { return posJ_; }
    int16_t posJms() const { return posJms_; }
    float middle() const { return middle_; }

    // Places the labels now when a redraw is pending (the layout pass does it otherwise).
    void layoutIfNeeded();
    Drawing drawing() const;

    // The paths the next drawing strokes, in the cell's points.
    struct Traces
    {
        QPainterPath resting;
        QPainterPath current;
        QPainterPath marks;
    };
    Traces traces() const;
    // Microvolts the traces reach as drawn (the current one moved to meet the resting one at
    // Z); none while nothing is drawn.
    std::optional<STTraceFit::Range> drawnRange() const;
    // The room for the traces: below the texts and inside the cell, clear of a stroke's width.
    QRectF traceBand() const;
    static constexpr float kMarkHalfLengthMm = 2.5f;

    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* lvlLabel() const { return lvlLabel_; }
    QLabel* lvlValueLabel() const { return lvlValueLabel_; }
    QLabel* lvlUnitLabel() const { return lvlUnitLabel_; }
    QLabel* slpLabel() const { return slpLabel_; }
    QLabel* slpValueLabel() const { return slpValueLabel_; }
    QLabel* slpUnitLabel() const { return slpUnitLabel_; }

    static constexpr const char* kArrayOutLog = "UISTTemplateCellView array out.";

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    STTraceGeometry geometry() const;
    void setNeedsDisplay();
    void placeLabels(const Drawing& drawing);
    QRegion traceRegion() const;
    QList<QLabel*> labels() const;
    QList<QLabel*> levelLabels() const;
    QList<QLabel*> slopeLabels() const;

    QLabel* nameLabel_;
    QLabel* lvlLabel_;
    QLabel* lvlValueLabel_;
    QLabel* lvlUnitLabel_;
    QLabel* slpLabel_;
    QLabel* slpValueLabel_;
    QLabel* slpUnitLabel_;
    QColor exceptionSTColor_;
    QColor normalTextColor_;
    std::optional<QColor> stColor_;
    bool isSTNormal_ = true;
    int16_t showingSTuv_ = 0;
    int16_t posZ_ = 0;
    int16_t posJ_ = 0;
    int16_t posJms_ = 0;
    float speedX_ = 25;
    float rateY_ = 10;
    float rateECG_ = 500;
    float pixPermm_;
    float showingSTslope_ = 0;
    float middle_;
    float scale_;
    QString leadName_;
    STTemplate staticTemplatesArray_;
    STTemplate showingTemplatesArray_;
    bool layoutPending_ = false;
};

} // namespace corvana
