#pragma once

#include "app/stview/STLists.h"
#include "app/stview/STRestingReference.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QPointF>
#include <QWidget>

#include <mutex>
#include <optional>

class QLabel;

namespace corvana {

class STDisplaySettings;
class StressTest;
class STTraceGeometry;
class UIECGBackgroundView;

// The one-lead face of the live ST panel: the resting and the current ST template of one lead on
// calibrated paper, met at the Z point, with the Z dot, the J and J+ms ticks and the resting and
// current ST level and slope rows. Its own mutex guards its data and its drawing, as the panel
// may be fed from another thread than the one that paints. Main thread in this program.
class UISTMainSingleLeadView : public QWidget
{
public:
    UISTMainSingleLeadView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // The geometry of the next drawing.
    struct Drawing
    {
        float middle = 0;
        float reviseY = 0;
        float pointsPerSample = 0;
        float x0 = 0;
        bool drawsRest = false;
        bool drawsCurrent = false;
        bool drawsMarks = false;
        QPointF zDot;
        float jX = 0;
        float jmsX = 0;
        QString jmsText;
        // The tick captions, "J" left of its tick and the offset right of its own.
        QFont markFont;
        QRectF jTextRect;
        QRectF jmsTextRect;
    };

    void setCurrentStressTest(StressTest* test);
    void setCurrentLead(int64_t lead);
    void setShowingTemplatesArray(const STTemplates& templates);
    void setShowingSTuvsArray(const STLevels& levels);
    void setShowingSTslopesArray(const STSlopes& slopes);
    void setPixPermm(float pixPermm);
    void setPosZ(int64_t z) { posZ_ = int16_t(z); }
    void setPosJ(int64_t j) { posJ_ = int16_t(j); }
    void setPosJms(int64_t jms) { posJms_ = int16_t(jms); }
    void setSpeedX(float speedX) { speedX_ = speedX; }
    void setRateY(float rateY) { rateY_ = rateY; }

    int64_t currentLead() const { return currentLead_; }
    StressTest* currentStressTest() const { return currentStressTest_; }
    float speedX() const { return speedX_; }
    float rateY() const { return rateY_; }
    float pixPermm() const { return pixPermm_; }
    STTemplates showingTemplatesArray() const;
    STLevels showingSTuvsArray() const;
    STSlopes showingSTslopesArray() const;
    int16_t posZ() const { return posZ_; }
    int16_t posJ() const { return posJ_; }
    int16_t posJms() const { return posJms_; }

    Drawing drawing();

    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* restLabel() const { return restLabel_; }
    QLabel* curLabel() const { return curLabel_; }
    QLabel* restLvlVolueLabel() const { return restLvlVolueLabel_; }
    QLabel* restSlpValueLabel() const { return restSlpValueLabel_; }
    QLabel* curLvlVolueLabel() const { return curLvlVolueLabel_; }
    QLabel* curSlpVolueLabel() const { return curSlpVolueLabel_; }

    static constexpr int kMinimumTemplateLength = 300;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Each of these runs with drawing_mutex held.
    void resetValues();
    void fetchReferenceIfMissing();
    void refreshLabels();
    // The resting row's caption and numbers; answers the resting level in mV.
    float fillRestingRow(const STDisplaySettings& settings);
    Drawing computeDrawing();
    // The boxes of the tick captions, from the ticks' places.
    void placeMarkTexts(Drawing& drawing) const;
    float cMiddle() const;
    STTraceGeometry geometry() const;
    const STTemplate* currentTemplate() const;

    QLabel* nameLabel_;
    QLabel* restLabel_;
    QLabel* curLabel_;
    QLabel* restLvlVolueLabel_;
    QLabel* restSlpValueLabel_;
    QLabel* curLvlVolueLabel_;
    QLabel* curSlpVolueLabel_;
    float scale_;
    float space_;
    UIECGBackgroundView* bgView_;
    float maxVisable_;
    float minVisable_;
    QColor normalRestColor_;
    QColor normalCurColor_;
    QColor exceptionColor_;
    std::optional<STRestingReference> reference_;
    mutable std::mutex drawing_mutex;
    int16_t posZ_ = 0;
    int16_t posJ_ = 0;
    int16_t posJms_ = 0;
    float speedX_ = 25;
    float rateY_ = 10;
    float pixPermm_;
    int64_t currentLead_ = 0;
    StressTest* currentStressTest_ = nullptr;
    STTemplates showingTemplatesArray_;
    STLevels showingSTuvsArray_;
    STSlopes showingSTslopesArray_;
};

} // namespace corvana
