#pragma once

#include "ecgtools/controls/StandardFramedView.h"

#include <QList>

class QLabel;

namespace corvana {

class StaticAnalisysResult;
class UIECGBackgroundView;
class UIStaticLeadPreView;

// The twelve median beats of a resting analysis on calibrated paper, leads I to aVF in the left
// column and V1 to V6 in the right one. Shows only; main thread only.
class UIStaticLeadsView : public StandardFramedView
{
    Q_OBJECT
public:
    UIStaticLeadsView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // Null leaves every cell empty: paper, names and caption only.
    void setResult(StaticAnalisysResult* result);
    StaticAnalisysResult* result() const { return result_; }
    float ecgRate() const { return ecgRate_; }
    float pixPermm() const { return pixPermm_; }
    const QList<UIStaticLeadPreView*>& leadsArray() const { return leadsArray_; }
    QLabel* speedRateLabel() const { return speedRateLabel_; }

private:
    float pixPermm_;
    float ecgRate_ = 460;
    StaticAnalisysResult* result_ = nullptr;
    UIECGBackgroundView* bgView_;
    QList<UIStaticLeadPreView*> leadsArray_;
    QLabel* speedRateLabel_;
};

} // namespace corvana
