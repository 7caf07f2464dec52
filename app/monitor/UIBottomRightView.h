#pragma once

#include "app/monitor/STHostedView.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

namespace corvana {

class STLeadSelector;
class StressTest;

// The ST area right of the ECG panel. It hosts the template panel, the lead selector and, in
// one place below the panel, the enlarged single lead (all leads chosen) or the lead group (one
// lead chosen); it hands them the test and each second's ST data in a fixed order and reports a
// lead pick to its owner. The hosted views are handed in once made.
// Main thread only.
class UIBottomRightView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int64_t kAllLeads = 12;

    UIBottomRightView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // Places the views: the template panel on top, the two lower views sharing one place and
    // the selector over the panel's right edge.
    void setViews(STHostedView* mainView, STHostedView* extView, STHostedView* customView, STLeadSelector* selector);

    void setCurrentStressTest(StressTest* test);
    StressTest* currentStressTest() const { return m_currentStressTest; }
    void refresh();
    void empty();
    void showCurrentTemplates(const STTemplatesArray& templates, int16_t z, int16_t j, int16_t jms,
                              const STLevelsArray& levels, const STSlopesArray& slopes);
    void changedToLead(int64_t lead);
    void setActionHandler(std::function<void(int64_t lead)> handler) { m_actionHandler = std::move(handler); }

    QRect stMainFrame() const;
    QRect lowerFrame() const;
    QRect leadControlFrame() const;
    // 31.1 and 12.42 points per mm on the design canvas.
    float extPointsPerMm() const { return 31.1f * m_scale; }
    float customPointsPerMm() const { return 12.42f * m_scale; }

private:
    std::array<STHostedView*, 3> views() const { return {m_stMainView, m_leadExtView, m_leadExtCustomView}; }

    float m_scale;
    STHostedView* m_stMainView = nullptr;
    STHostedView* m_leadExtView = nullptr;
    STHostedView* m_leadExtCustomView = nullptr;
    STLeadSelector* m_leadControlView = nullptr;
    std::function<void(int64_t lead)> m_actionHandler;
    StressTest* m_currentStressTest = nullptr;
};

} // namespace corvana
