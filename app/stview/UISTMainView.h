#pragma once

#include "app/stview/STSecondValues.h"

#include <QWidget>

class QLabel;

namespace corvana {

class StressTest;
class UISTMainAllLeadsView;
class UISTMainSingleLeadView;

// The live ST panel: the 12-lead template grid or the one-lead view, both fed with every value
// so either can be shown at once; it opens on V5. The host sends each second as Z, J, J+ms,
// levels, slopes, then templates; to clear, no test and the same six calls with 0 and no lists.
// Main thread only.
class UISTMainView : public QWidget, public STSecondValues
{
public:
    UISTMainView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    static constexpr int kOpeningLead = 10;

    // 12 shows the grid, 0 to 11 that lead in the one-lead view.
    void setCurrentLead(int64_t lead);
    void setCurrentStressTest(StressTest* test);
    void setShowingTemplatesArray(const STTemplates& templates);
    void setShowingSTuvsArray(const STLevels& levels);
    void setShowingSTslopesArray(const STSlopes& slopes);
    void setPosZ(int64_t z);
    void setPosJ(int64_t j);
    void setPosJms(int64_t jms);

    int64_t currentLead() const { return currentLead_; }

    UISTMainAllLeadsView* allLeadsView() const { return allLeadsView_; }
    UISTMainSingleLeadView* oneLeadView() const { return oneLeadView_; }
    QLabel* speed_rateLabel() const { return speed_rateLabel_; }

private:
    QLabel* speed_rateLabel_;
    UISTMainAllLeadsView* allLeadsView_;
    UISTMainSingleLeadView* oneLeadView_;
    int64_t currentLead_ = kOpeningLead;
};

} // namespace corvana
