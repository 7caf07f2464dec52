#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace corvana {

class UIECGSettingsView;

// The live preview strip of the display settings: paper, the three grids and a sample
// lead drawn with the editor's current colours, widths and resolution, at 25 mm/s and
// 10 mm/mV as if recorded at 440 samples per second.
// Main thread only.
class UIECGPreview : public QWidget
{
    Q_OBJECT
public:
    explicit UIECGPreview(const QRectF& frame, QWidget* parent = nullptr);

    void setSettings(UIECGSettingsView* settings) { m_settings = settings; }
    UIECGSettingsView* settings() const { return m_settings; }
    // Rebuilds the drawing from the editor's values.
    void redraw();

    const std::vector<float>& ecgsArray() const { return m_ecgsArray; }
    const QPainterPath& bg1mmLayer() const { return m_bg1mmLayer; }
    const QPainterPath& bg5mmLayer() const { return m_bg5mmLayer; }
    const QPainterPath& bg10mmLayer() const { return m_bg10mmLayer; }
    const QPainterPath& ecgLayer() const { return m_ecgLayer; }

    static constexpr float kSampleRate = 440.0f;      // samples per second of the sample lead
    static constexpr float kPaperSpeed = 25.0f;       // mm/s
    static constexpr float kGain = 10.0f;             // mm/mV
    static constexpr float kBaseline = 0.66f;         // of the strip's height
    static constexpr int kRepeats = 5;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadSampleLead();

    std::vector<float> m_ecgsArray;
    QPainterPath m_bg1mmLayer;
    QPainterPath m_bg5mmLayer;
    QPainterPath m_bg10mmLayer;
    QPainterPath m_ecgLayer;
    UIECGSettingsView* m_settings = nullptr;
};

} // namespace corvana
