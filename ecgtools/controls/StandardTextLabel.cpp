#include "ecgtools/controls/StandardTextLabel.h"

#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"

#include <QLabel>

namespace corvana {

QLabel* makeStandardTextLabel(QWidget* parent, const QRectF& frame, const char* colorHex, const QString& text,
                              Qt::Alignment alignment, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(widgetRect(frame));
    palette::setTextColor(label, palette::hex(colorHex));
    label->setAlignment(alignment);
    label->setFont(font);
    return label;
}

} // namespace corvana
