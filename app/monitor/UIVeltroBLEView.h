#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class QProgressBar;

namespace corvana {

class StandardStateButton;

// The wireless amplifier's box at the foot of the left panel: its icon, its name without the
// maker's prefix and a busy indicator while it is looked for or connecting. The owner drives it
// through the states 0 initial, 1 scanning, 2 connecting, 3 connected, 4 lost or failed.
// Main thread only.
class UIVeltroBLEView : public QWidget
{
public:
    static constexpr const char* kBundle = "UIVeltroBLEView";
    static constexpr const char* kNamePrefix = "QORVA";

    UIVeltroBLEView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // Any other value is only kept.
    void setState(int64_t state);
    void setName(const QString& name);
    // The tool tip: the full name, then the rate in parentheses.
    void setRate(float rate);
    int64_t state() const { return m_state; }
    QString name() const { return m_name; }
    float rate() const { return m_rate; }

    StandardStateButton* VeltroButton() const { return m_button; }
    QLabel* nameLabel() const { return m_nameLabel; }
    bool spinnerRunning() const;

private:
    StandardStateButton* m_button;
    QLabel* m_nameLabel;
    QProgressBar* m_actView;
    float m_rate = 0;
    int64_t m_state = 0;
    QString m_name;
};

} // namespace corvana
