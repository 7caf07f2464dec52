#pragma once

#include "ecgtools/controls/StandardStateButton.h"

namespace corvana {

// The plain push button of every screen. Owners attach their own action to clicked().
// Main thread only.
class UIStandardButton : public StandardStateButton
{
    Q_OBJECT
public:
    // Scaled look: solid faces, rounded border, standard text size.
    UIStandardButton(const QRectF& frame, float scale, QWidget* parent = nullptr);
    // Unscaled look whose sizes follow the frame's height.
    explicit UIStandardButton(const QRectF& frame, QWidget* parent = nullptr);

    float scale() const { return m_scale; }

private:
    float m_scale = 1.0f;
};

} // namespace corvana
