#pragma once

#include "ecgtools/controls/StandardStateButton.h"

#include <functional>

namespace corvana {

// A check box with its title: the box is a square as high as the button at its left end,
// the rest of the button is filled from the picture's right edge. A click toggles the
// selected state and then reports it; setting it in code reports nothing.
// Main thread only.
class UIStandardCheckBoxButton : public StandardStateButton
{
    Q_OBJECT
public:
    using ChangedHandler = std::function<void(bool selected)>;

    UIStandardCheckBoxButton(const QRectF& frame, float scale = 1.0f, QWidget* parent = nullptr);

    float screenRatio() const { return m_screenRatio; }
    QImage selectedImage() const { return m_selectedImage; }
    QImage unselectImage() const { return m_unselectImage; }
    ChangedHandler changedHandler() const { return m_changedHandler; }
    void setChangedHandler(ChangedHandler handler) { m_changedHandler = std::move(handler); }

    // The click's action: toggle, then report.
    void changed();
    // A picture of the folder drawn as a square of the current height.
    QImage resizeImage(const QString& name) const;

protected:
    void frameChanged() override;

private:
    void preparePictures();

    float m_screenRatio;
    QImage m_selectedImage;
    QImage m_unselectImage;
    ChangedHandler m_changedHandler;
};

} // namespace corvana
