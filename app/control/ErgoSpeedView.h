#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QWidget>

class QLabel;

namespace corvana {

class ErgoSpeedArrowView;

// The pedal-rate gauge of the left panel: the rate in a ring, a colour bar for 30 to 90
// revolutions per minute and an arrow over the bar at the present rate. Hidden at rate 0.
class ErgoSpeedView : public QWidget
{
    Q_OBJECT

public:
    static constexpr unsigned kLowestRPM = 30;
    static constexpr unsigned kHighestRPM = 90;

    explicit ErgoSpeedView(const QRectF& frame, float scale = 1.0f, QWidget* parent = nullptr);

    void showRPM(unsigned rpm);
    qreal xForRPM(unsigned rpm) const;
    QColor colorForRPM(unsigned rpm) const;
    QColor colorForX(qreal x) const;
    void setFrame(const QRectF& frame);

    QLabel* valueLabel() const { return valueLabel_; }
    ErgoSpeedArrowView* arrowView() const { return arrowView_; }
    QWidget* roundView() const { return roundView_; }
    qsizetype scaleViewCount() const { return viewsArray_.size(); }

private:
    void loadViews();
    void setRingColour(const QColor& colour);

    const float scale_;
    // Design units to pixels for the present frame.
    qreal unit_ = 1;
    QColor ringColour_{0x29, 0x45, 0x59};
    QLabel* valueLabel_ = nullptr;
    QWidget* roundView_ = nullptr;
    QLabel* unitLabel_ = nullptr;
    QColor outsideColor_{0x29, 0x45, 0x59};
    QColor color30To50_{0xF5, 0xAD, 0x66};
    QColor color51To70_{0x52, 0xB6, 0xB8};
    QColor color71To90_{0xEC, 0x60, 0x75};
    QColor unitColor_{0x9C, 0xA8, 0xBA};
    QFont unitFont_;
    qreal leftSpace_ = 0;
    qreal widthPerRPM_ = 1.5;
    QList<QWidget*> viewsArray_;
    ErgoSpeedArrowView* arrowView_ = nullptr;
};

} // namespace corvana
