#pragma once

#include "app/settings/NSCustomWallObject.h"
#include "app/stview/STSecondValues.h"

#include <QRectF>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;

namespace corvana {

class StressTest;
class UIECGBackgroundView;
class UISTTemplateCellView;
class UIStandardSelectButton;

// The lower half of the ST panel while it shows one lead: three ST cells side by side for a wall
// ("Anterior", "Lateral", "Inferior") or a three-lead group from the settings, on one common zero
// line and scale that keep the three leads' traces whole below their texts. Its pull-down picks
// the group; after the groups are saved the list is renewed and the chosen group is found again
// by its name. A caption above the cells states the scale they are drawn at. Main thread only.
class UISTExtCustomLeadsView : public QWidget, public STSecondValues
{
public:
    UISTExtCustomLeadsView(const QRectF& frame, float scale, QWidget* parent = nullptr);
    ~UISTExtCustomLeadsView() override;

    // The view made last, or none.
    static UISTExtCustomLeadsView* shared();

    static constexpr int kInferior = 2;
    static constexpr int kFirstCustom = 3;

    struct Group
    {
        std::array<int, 3> shown;
    };

    void reloadItems();
    void changeToGroup(int64_t group);
    static QString STGroupName(int64_t group);
    // The leads of a group; none for a custom number without a wall or with a lead outside 0..11.
    std::optional<Group> groupLeads(int64_t group) const;
    void setTarget(UISTTemplateCellView* cell, int lead);

    void setShowingTemplatesArray(const STTemplates& templates);
    void setShowingSTuvsArray(const STLevels& levels);
    void setShowingSTslopesArray(const STSlopes& slopes);
    void setPosZ(int64_t z) { posZ_ = int16_t(z); }
    void setPosJ(int64_t j) { posJ_ = int16_t(j); }
    void setPosJms(int64_t jms) { posJms_ = int16_t(jms); }
    void setSpeedX(float speedX) { speedX_ = speedX; }
    void setRateY(float rateY) { rateY_ = rateY; }
    void setCurrentStressTest(StressTest* test);
    void setPixPermm(float pixPermm);

    int64_t currentGroup() const { return currentGroup_; }
    CustomWalls customWallsArray() const { return customWallsArray_; }
    float speedX() const { return speedX_; }
    float rateY() const { return rateY_; }
    float pixPermm() const { return pixPermm_; }

    UIStandardSelectButton* leadSelectButton() const { return leadSelectButton_; }
    std::array<UISTTemplateCellView*, 3> cells() const { return {cellA_, cellB_, cellC_}; }

private:
    // The group the pull-down's title names after a renewal, or none.
    std::optional<int64_t> groupNamed(const QString& name) const;
    // One zero line and one scale for the cells, from what they are about to draw.
    void fitTraces();

    float pixPermm_;
    float space_;
    UIECGBackgroundView* bgView_;
    QLabel* speed_rateLabel_;
    UIStandardSelectButton* leadSelectButton_;
    int64_t currentGroup_ = kInferior;
    UISTTemplateCellView* cellA_;
    UISTTemplateCellView* cellB_;
    UISTTemplateCellView* cellC_;
    CustomWalls customWallsArray_;
    float speedX_ = 25;
    float rateY_ = 10;
};

} // namespace corvana
