#pragma once

#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace corvana {

// One draggable wave mark of the wave mark editor: a dashed vertical line with a dot at its
// foot, moved sideways between two limits given in the editor's coordinates. It reports each
// step of a drag and the release to its owner. Main thread only.
class UIStaticAnalisysDropView : public QWidget
{
    Q_OBJECT
public:
    enum Phase { kMoved = 1, kDropped = 2, kDroppedOutside = 3 };
    enum class Highlight { None, Valid, Invalid };
    using DropHandler = std::function<void(UIStaticAnalisysDropView* mark, int phase)>;

    UIStaticAnalisysDropView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // The centre of the line in the editor's coordinates.
    double centreX() const { return centreX_; }
    void setCentreX(double x);
    void setDropHandler(DropHandler handler) { dropHandler_ = std::move(handler); }
    double minimum_available_x() const { return minimumX_; }
    void setMinimum_available_x(double x) { minimumX_ = x; }
    double maximum_available_x() const { return maximumX_; }
    void setMaximum_available_x(double x) { maximumX_ = x; }
    bool canMove() const { return canMove_; }
    void setCanMove(bool canMove) { canMove_ = canMove; }
    Highlight highlight() const { return highlight_; }

    // Blue strictly between the limits, red on or beyond one.
    void check_and_show_line();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void report(int phase);
    void slideBack();

    float scale_;
    double centreX_ = 0;
    double minimumX_ = 0;
    double maximumX_ = 0;
    double oldX_ = 0;
    double lastPointerX_ = 0;
    bool canMove_ = false;
    bool dragging_ = false;
    Highlight highlight_ = Highlight::None;
    DropHandler dropHandler_;
    QVariantAnimation* slide_ = nullptr;
};

} // namespace corvana
