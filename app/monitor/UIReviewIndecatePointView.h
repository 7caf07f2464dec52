#pragma once

#include <QColor>
#include <QWidget>

namespace corvana {

// The small ring before a row of the review cursor's value box: a coloured disc with a white
// centre. Main thread.
class UIReviewIndecatePointView : public QWidget
{
    Q_OBJECT
public:
    UIReviewIndecatePointView(const QRectF& frame, float scale, QWidget* parent);

    void setColor(const QColor& color);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float scale_;
    QColor color_{Qt::darkYellow};
};

} // namespace corvana
