#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

namespace corvana {

// How the panels set a view's look.

// A view's alpha: 0 hides it, 1 shows it plainly and anything between shows it faded. Owners
// read the state back through viewAlpha().
void setViewAlpha(QWidget* view, qreal alpha);
qreal viewAlpha(const QWidget* view);

// A plain fill behind the view's content.
void setViewBackground(QWidget* view, const QColor& color);

// Clips a panel and its subviews to its rounded outline at its present size.
void clipToRoundedCorners(QWidget* view, qreal radius);

} // namespace corvana
