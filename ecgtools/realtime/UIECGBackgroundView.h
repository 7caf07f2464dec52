#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <vector>

namespace corvana {

// Calibrated ECG paper: lines every 1, 5 and 10 mm at pixPermm points per millimetre,
// anchored one point in from the top left corner. The lines are drawn once into a picture in
// device pixels: the sweep above exposes narrow strips of it many times a second.
// Main thread only.
class UIECGBackgroundView : public QWidget
{
public:
    explicit UIECGBackgroundView(QWidget* parent = nullptr);
    UIECGBackgroundView(const QRectF& frame, QWidget* parent = nullptr);

    // Places the view on the smallest whole-point rectangle that holds frame.
    void setFrame(const QRectF& frame);

    const QColor& background_color() const { return m_backgroundColor; }
    const QColor& bg10mmColor() const { return m_bg10mmColor; }
    const QColor& bg5mmColor() const { return m_bg5mmColor; }
    const QColor& bg1mmColor() const { return m_bg1mmColor; }
    double bg10mmWidth() const { return m_bg10mmWidth; }
    double bg5mmWidth() const { return m_bg5mmWidth; }
    double bg1mmWidth() const { return m_bg1mmWidth; }
    float pixPermm() const { return m_pixPermm; }

    // Until a paper colour is set, whatever lies behind shows between the lines.
    void setBackground_color(const QColor& color);
    void setBg10mmColor(const QColor& color);
    void setBg5mmColor(const QColor& color);
    void setBg1mmColor(const QColor& color);
    void setBg10mmWidth(double width);
    void setBg5mmWidth(double width);
    void setBg1mmWidth(double width);
    void setPixPermm(float pixPermm);
    void setReFresh() { update(); }

    // Positions of the lines along an edge of the given length: 1, 1 + spacing, ... below
    // length, summed in 32-bit float as the drawing does; none when length is 1 or less.
    static std::vector<float> linePositions(float length, float spacing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawLines(class QPainter& painter, float spacingMm, const QColor& color, double width) const;
    bool opaquePaper() const;
    // The picture of the lines (and opaque paper) at ratio device pixels per point, made anew
    // when it differs.
    void fitLines(qreal ratio);
    void dropLines();

    QColor m_backgroundColor{Qt::white};
    QColor m_bg10mmColor{QColor::fromRgbF(0.94f, 0.56f, 0.56f, 1.0f)};
    QColor m_bg5mmColor{QColor::fromRgbF(0.94f, 0.56f, 0.56f, 0.83f)};
    QColor m_bg1mmColor{QColor::fromRgbF(1.0f, 0.88f, 0.88f, 1.0f)};
    double m_bg10mmWidth = 0.9;
    double m_bg5mmWidth = 0.6;
    double m_bg1mmWidth = 0.6;
    float m_pixPermm = 5;
    bool m_paperSet = false;
    QImage m_lines;
};

} // namespace corvana
