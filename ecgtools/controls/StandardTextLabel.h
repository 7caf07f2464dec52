#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QLabel;
class QWidget;

namespace corvana {

// A plain text label as the standard rows lay them out: frame, text colour (hex),
// alignment and font set in one place.
QLabel* makeStandardTextLabel(QWidget* parent, const QRectF& frame, const char* colorHex, const QString& text,
                              Qt::Alignment alignment, const QFont& font);

} // namespace corvana
