#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include <vector>

namespace corvana {

// One lead as a strip that wraps into as many rows as the view's width needs, with a
// 1 mV calibration pulse at the start of the first row. Setters only store; the owner
// calls update(). Main thread only.
class UIECGSingleReView : public QWidget
{
public:
    explicit UIECGSingleReView(const QRect& frame, QWidget* parent = nullptr);

    float pixPermm() const { return m_pixPermm; }
    void setPixPermm(float value) { m_pixPermm = value; }
    float speedX() const { return m_speedX; }
    void setSpeedX(float mmPerSecond) { m_speedX = mmPerSecond; }
    float rateY() const { return m_rateY; }
    void setRateY(float mmPerMillivolt) { m_rateY = mmPerMillivolt; }
    float rateECG() const { return m_rateECG; }
    void setRateECG(float samplesPerSecond) { m_rateECG = samplesPerSecond; }
    float lineWidth() const { return m_lineWidth; }
    void setLineWidth(float width) { m_lineWidth = width; }
    // Distance between rows, mm.
    float lineSpace() const { return m_lineSpace; }
    void setLineSpace(float mm) { m_lineSpace = mm; }
    // The lead's values in micro-volts.
    const std::vector<float>& ecgsArray() const { return m_ecgs; }
    void setEcgsArray(std::vector<float> ecgs) { m_ecgs = std::move(ecgs); }
    const QColor& lineColor() const { return m_lineColor; }
    void setLineColor(const QColor& color) { m_lineColor = color; }

    // Rebuilds the strip for the current width and settings.
    void drawECG();
    const QPainterPath& ecgPath() const { return m_ecgPath; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath m_ecgPath;
    float m_pixPermm = 6.2f;
    float m_speedX = 25;
    float m_rateY = 10;
    float m_rateECG = 512;
    float m_lineWidth = 2.0f;
    float m_lineSpace = 15;
    std::vector<float> m_ecgs;
    QColor m_lineColor{QColor::fromRgbF(0.2f, 0.21f, 0.21f, 1.0f)};
};

} // namespace corvana
