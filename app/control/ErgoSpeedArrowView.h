#pragma once

#include <QColor>
#include <QWidget>

namespace corvana {

// The pedal-rate gauge's arrow: a triangle pointing down at the bar.
class ErgoSpeedArrowView : public QWidget
{
    Q_OBJECT

public:
    explicit ErgoSpeedArrowView(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace corvana
