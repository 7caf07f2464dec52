#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace corvana {

// The target mark at the bar's right end: a pin, "Target", the value and "bpm", centred on
// the target heart rate's height. Main thread only.
class UITargetHRView : public QWidget
{
    Q_OBJECT

public:
    UITargetHRView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setMyBundle(const QString& bundle);
    QString myBundle() const { return m_myBundle; }
    // A value that is no number shows "--" and leaves the mark in place.
    void setTargetHR(float bpm);
    float targetHR() const { return m_targetHR; }
    void setHR1Pix(float pixels) { m_HR1Pix = pixels; }
    float HR1Pix() const { return m_HR1Pix; }
    QLabel* valueLabel() const { return m_valueLabel; }
    QLabel* iView() const { return m_iView; }

private:
    QLabel* label(qreal x, qreal width, const QString& text, const QFont& font);
    void growToTheRow();

    float m_scale;
    QLabel* m_iView;
    QLabel* m_nameLabel;
    QLabel* m_valueLabel;
    QLabel* m_unitLabel;
    float m_HR1Pix = 0;
    float m_targetHR = 0;
    QString m_myBundle;
};

} // namespace corvana
