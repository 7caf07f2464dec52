#include "app/control/DoubleTapButton.h"

#include <QMouseEvent>

namespace corvana {

DoubleTapButton::DoubleTapButton(QWidget* parent)
    : QPushButton(parent)
{
}

void DoubleTapButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPushButton::mouseDoubleClickEvent(event);
    emit doubleTapped();
}

} // namespace corvana
