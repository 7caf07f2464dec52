#pragma once

#include "app/stview/STSecondValues.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

class QLabel;

namespace corvana {

class StressTest;
class UIECGBackgroundView;
class UIStandardSelectButton;

// The lower half of the ST panel while the grid shows all leads: the current ST template of one
// lead, or of all twelve over each other, large on ECG paper with its Z, J and J+ms marks. Its own
// pull-down picks the lead. The templates setter redraws, so marks and templates are of one
// second. Main thread only.
class UISTExtSingleLeadView : public QWidget, public STSecondValues
{
public:
    UISTExtSingleLeadView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // What the next redraw shows; nothing when `visible` is false.
    struct Drawing
    {
        bool visible = false;
        float middle = 0;
        float pointsPerSample = 0;
        float x0 = 0;
        QRectF clip;
        QList<int> backgroundLeads;
        int selectedLead = -1; // -1 when all leads are drawn dark
        QList<float> marks;    // Z, J, J + offset
    };

    void setCurrentStressTest(StressTest* test);
    void setShowingTemplatesArray(const STTemplates& templates);
    void setPixPermm(float pixPermm);
    void setCurrentLead(int64_t lead);
    void changeToLead(int64_t lead) { setCurrentLead(lead); }
    void setShowingSTuvsArray(const STLevels& levels) { showingSTuvsArray_ = levels; }
    void setShowingSTslopesArray(const STSlopes& slopes) { showingSTslopesArray_ = slopes; }
    void setPosZ(int64_t z) { posZ_ = int16_t(z); }
    void setPosJ(int64_t j) { posJ_ = int16_t(j); }
    void setPosJms(int64_t jms) { posJms_ = int16_t(jms); }
    void setSpeedX(float speedX) { speedX_ = speedX; }
    void setRateY(float rateY) { rateY_ = rateY; }

    int64_t currentLead() const { return currentLead_; }
    float speedX() const { return speedX_; }
    float rateY() const { return rateY_; }
    float pixPermm() const { return pixPermm_; }

    Drawing drawing() const;
    UIStandardSelectButton* leadSelectButton() const { return leadSelectButton_; }
    QLabel* speed_rateLabel() const { return speed_rateLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float scale_;
    float space_;
    QLabel* speed_rateLabel_;
    UIStandardSelectButton* leadSelectButton_;
    UIECGBackgroundView* bgView_;
    QColor bColor_;
    QColor lColor_;
    float speedX_ = 25;
    float rateY_ = 10;
    float pixPermm_;
    int64_t currentLead_ = STLists::kAllLeads;
};

} // namespace corvana
