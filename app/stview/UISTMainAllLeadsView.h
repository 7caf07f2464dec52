#pragma once

#include "app/stview/STSecondValues.h"

#include <QList>
#include <QRectF>
#include <QWidget>

namespace corvana {

class StressTest;
class UIECGBackgroundView;
class UISTTemplateCellView;

// The twelve ST template cells of the live ST panel on calibrated paper, three to a row:
// I, II, III / aVR, aVL, aVF / V1, V2, V3 / V4, V5, V6. Resting templates come from the bound
// test; the current ones arrive once a second. Main thread only.
class UISTMainAllLeadsView : public QWidget, public STSecondValues
{
public:
    UISTMainAllLeadsView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // Cell frames for a grid of `size` whose cells are laid out at `pixPermm` points per mm.
    static QList<QRectF> cellFrames(const QSizeF& size, float space, float pixPermm);

    void setPixPermm(float pixPermm);
    void setCurrentStressTest(StressTest* test);
    void setShowingTemplatesArray(const STTemplates& templates);
    void setShowingSTuvsArray(const STLevels& levels);
    void setShowingSTslopesArray(const STSlopes& slopes);
    void setPosZ(int64_t z);
    void setPosJ(int64_t j);
    void setPosJms(int64_t jms);
    void setSpeedX(float speedX) { speedX_ = speedX; }
    void setRateY(float rateY) { rateY_ = rateY; }

    float speedX() const { return speedX_; }
    float rateY() const { return rateY_; }
    float pixPermm() const { return pixPermm_; }

    const QList<UISTTemplateCellView*>& cellsArray() const { return cellsArray_; }
    UIECGBackgroundView* bgView() const { return bgView_; }

private:
    float space_;
    QList<UISTTemplateCellView*> cellsArray_;
    UIECGBackgroundView* bgView_;
    float speedX_ = 25;
    float rateY_ = 10;
    float pixPermm_;
};

} // namespace corvana
