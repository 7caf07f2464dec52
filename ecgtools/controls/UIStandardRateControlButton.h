#pragma once

#include "ecgtools/controls/StandardStateButton.h"

namespace corvana {

// The sweep-speed and gain buttons of the live ECG panel: a picture face at the frame's
// size with a bold title. Owners attach their own action to clicked().
// Main thread only.
class UIStandardRateControlButton : public StandardStateButton
{
    Q_OBJECT
public:
    explicit UIStandardRateControlButton(const QRectF& frame, QWidget* parent = nullptr);
};

} // namespace corvana
