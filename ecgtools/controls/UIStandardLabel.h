#pragma once

#include <QLabel>
#include <QRectF>

namespace corvana {

// The plain text label of every form: label colour, thin standard text.
// Main thread only.
class UIStandardLabel : public QLabel
{
    Q_OBJECT
public:
    UIStandardLabel(const QRectF& frame, float scale = 1.0f, QWidget* parent = nullptr);

    float screenRatio() const { return m_screenRatio; }

private:
    float m_screenRatio;
};

} // namespace corvana
