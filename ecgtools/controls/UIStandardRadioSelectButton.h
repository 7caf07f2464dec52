#pragma once

#include "ecgtools/controls/StandardStateButton.h"

namespace corvana {

// A radio button with its title. It never selects itself: the owning screen selects one
// button of a group and clears the others. A disabled button still shows its choice.
// Main thread only.
class UIStandardRadioSelectButton : public StandardStateButton
{
    Q_OBJECT
public:
    UIStandardRadioSelectButton(const QRectF& frame, float scale = 1.0f, QWidget* parent = nullptr);

    float screenRatio() const { return m_screenRatio; }
    QImage selectedImage() const { return m_selectedImage; }
    QImage unselectImage() const { return m_unselectImage; }

    // Pictures and title colour for the enabled or the disabled look.
    void refreshButton();

protected:
    void frameChanged() override { refreshButton(); }
    void enabledChanged() override { refreshButton(); }

private:
    float m_screenRatio;
    QImage m_selectedImage;
    QImage m_unselectImage;
};

} // namespace corvana
