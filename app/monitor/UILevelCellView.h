#pragma once

#include "app/monitor/StageBlockView.h"

#include <functional>

namespace corvana {

class StressTestLevel;

// One stage of the test being run or reviewed. A single tap reports the second of the stage
// under the pointer, a double tap asks to jump to the stage; a closed stage shows a pale cover
// over its left-over part. Main thread.
class UILevelCellView : public StageBlockView
{
    Q_OBJECT
public:
    using Handler = std::function<void(UILevelCellView*, float second)>;
    using JumpHandler = std::function<void(UILevelCellView*)>;

    UILevelCellView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setSLevel(StressTestLevel* stage);
    StressTestLevel* sLevel() const { return sLevel_; }
    void setGradualBg(bool gradual);
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void setJumpHandler(JumpHandler handler) { jumpHandler_ = std::move(handler); }

    // Width of the cover over the left-over part of a closed stage, for a block width.
    static qreal leftOverCoverWidth(const StressTestLevel& stage, qreal blockWidth);
    QWidget* spaceView() const { return spaceView_; }

    // A tap at x in the block: seconds from the stage's start.
    void pressAction(qreal x);
    void jumpAction();

protected:
    std::optional<QPolygonF> profile() const override;
    QColor backgroundColor() const override;
    void frameChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void fitTexts();

    QWidget* spaceView_;
    StressTestLevel* sLevel_ = nullptr;
    Handler handler_;
    JumpHandler jumpHandler_;
};

} // namespace corvana
