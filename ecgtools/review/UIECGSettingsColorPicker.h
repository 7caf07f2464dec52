#pragma once

#include <QColorDialog>
#include <QPointer>
#include <QRectF>

namespace corvana {

// The colour picker of the display settings, shown as a pop-up next to the button that
// opened it; every colour the user settles on is reported through currentColorChanged().
// It deletes itself when closed.
// Main thread only.
class UISettingsColorPickerViewController : public QColorDialog
{
    Q_OBJECT
public:
    explicit UISettingsColorPickerViewController(QWidget* parent = nullptr);

    void setFromView(QWidget* view) { m_fromView = view; }
    // The picker's own view until an anchor view is set.
    QWidget* fromView() { return m_fromView ? m_fromView.data() : this; }
    void setFromViewRect(const QRectF& rect) { m_fromViewRect = rect; }
    QRectF fromViewRect() const { return m_fromViewRect; }

    // Shows the picker beside the anchor rectangle.
    void present();

private:
    QPointer<QWidget> m_fromView;
    QRectF m_fromViewRect;
};

} // namespace corvana
