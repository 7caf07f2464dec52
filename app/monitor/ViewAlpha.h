#pragma once

#include <QtGlobal>

class QWidget;

namespace corvana {

// A view's alpha as the panels use it: 0 hides it, 1 shows it plainly and anything between
// shows it faded. Owners read the state back through viewAlpha().
void setViewAlpha(QWidget* view, qreal alpha);
qreal viewAlpha(const QWidget* view);

} // namespace corvana
