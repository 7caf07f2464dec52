#include "ecgtools/util/DecimalText.h"

#include <QRegularExpression>

namespace corvana {

QString DecimalText::of(double value, int decimals)
{
    const QString text = QString::number(value, 'f', decimals);
    // Rounded to zero, a small negative value keeps no sign.
    static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
    return text.startsWith(u'-') && !text.contains(nonZeroDigit) ? text.mid(1) : text;
}

} // namespace corvana
