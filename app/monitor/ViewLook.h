#pragma once

#include <QColor>
#include <QRect>
#include <QtGlobal>

class QLabel;
class QString;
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

// Where a one-line label paints its text, in its own coordinates: the full line box, from the
// font's ascent to its descent, at the label's alignment. Empty without text.
QRect paintedTextRect(const QLabel* label);
QRect paintedTextRect(const QLabel* label, const QString& text);
// The ink of a one-line label's text, in its own coordinates: where the glyphs themselves land
// inside the line box. Empty without text.
QRect paintedInkRect(const QLabel* label);
// Whether a text would be painted whole in the label: neither cut at the sides nor at the
// descenders.
bool textFitsLabel(const QLabel* label, const QString& text);
// The height of one line of the label's font.
int lineHeight(const QLabel* label);

} // namespace corvana
