#pragma once

#include "app/monitor/ProgressScales.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace corvana {

class NSStressTestDataManager;
class StaticLevel;
class UIBPResultView;

// A pre-test phase of a bound test on the progress bar: what was recorded during it (the
// heart-rate, SpO2 and METs curves of the warm-up, the heart-rate and SpO2 curves of deep
// breathing, nothing for the resting ECG) on the bar's scales, and its blood pressure. A tap
// reports the second of the phase under the pointer. Every refresh reads the phase's files
// anew. Main thread.
class UIStaticLevelCellView : public QWidget
{
    Q_OBJECT
public:
    // Which phase the block shows; the curves come from the warm-up and deep-breathing files.
    enum class Phase { Resting, DeepBreathing, WarmUp };
    using TapHandler = std::function<void(UIStaticLevelCellView*, float second)>;

    UIStaticLevelCellView(StaticLevel* level, Phase phase, float scale, NSStressTestDataManager& files,
                          QWidget* parent);

    StaticLevel* level() const { return level_; }
    Phase phase() const { return phase_; }
    void setScales(const ProgressScales& scales) { scales_ = scales; }
    void setTapHandler(TapHandler handler) { tapHandler_ = std::move(handler); }

    // Reads the phase's recording and its blood pressure again and redraws.
    void reload();
    // The curves of the last refresh; empty paths for those not drawn.
    const QPainterPath& hrLine() const { return hrLine_; }
    const QPainterPath& spo2Line() const { return spo2Line_; }
    const QPainterPath& metLine() const { return metLine_; }
    bool hasHRLine() const { return hasHR_; }
    bool hasMetLine() const { return hasMET_; }
    UIBPResultView* bpView() const;

    // Smoothed curves of one value a second across width w and height h: a heart rate of 0
    // and an SpO2 of 50 or less break them; METs never do.
    static QPainterPath hrPath(const std::vector<float>& values, float step, float h, float hr1Pix);
    static QPainterPath spo2Path(const std::vector<float>& values, float step, float h, float spO21Pix);
    static QPainterPath metPath(const std::vector<float>& values, float step, float h, float met1Pix);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void drawBPView();

    StaticLevel* level_;
    Phase phase_;
    float scale_;
    NSStressTestDataManager& files_;
    ProgressScales scales_;
    TapHandler tapHandler_;
    QPointer<UIBPResultView> bpView_;
    QPainterPath hrLine_;
    QPainterPath spo2Line_;
    QPainterPath metLine_;
    bool hasHR_ = false;
    bool hasMET_ = false;
};

} // namespace corvana
