#pragma once

#include <QtGlobal>

class QWidget;

namespace corvana {

// Clips a panel and its subviews to its rounded outline at its present size.
void clipToRoundedCorners(QWidget* view, qreal radius);

} // namespace corvana
