/*
 * Shows a parameter as three labels side by side: name, number and unit. setValue keeps the full
 * text for value() and splits it only for display.
 */
#include "app/resting/UIStaticParameterTableViewCell.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace corvana {

UIStaticParameterTableViewCell::UIStaticParameterTableViewCell(float scale, QWidget* parent) : QWidget(parent)
{
    const QFont font = StandardFonts::regular(34 * scale);
    // Small screens round the font up against its box: the line takes the font's full height
    // and moves up when the row would cut it.
    const double height = std::max<double>(40 * scale, QFontMetrics(font).height());
    // At scale 0.5 the row is 35 pixels and the wanted top 11. A font 28 pixels high would
    // overrun, so the top becomes 35 - 28 = 7; a font taller than the row starts at 0.
    const double top = std::max(0.0, std::min<double>(22 * scale, kRowHeight * scale - height));
    // x and width are in design units and scaled here, while top and height are already in pixels.
    const auto label = [this, &font, scale, top, height](double x, double width) {
        auto* made = new QLabel(this);
        made->setGeometry(widgetRect(QRectF(x * scale, top, width * scale, height)));
        made->setFont(font);
        made->setStyleSheet(QStringLiteral("color: #294559; background: transparent;"));
        return made;
    };
    keyLabel_ = label(30, 180);
    valueLabel_ = label(224, 160);
    unitLabel_ = label(390, 94);
}

void UIStaticParameterTableViewCell::setKey(const QString& key)
{
    key_ = key;
    keyLabel_->setText(key);
}

void UIStaticParameterTableViewCell::setValue(const QString& value)
{
    value_ = value;
    const auto [number, unit] = splitValue(value);
    valueLabel_->setText(number);
    unitLabel_->setText(unit);
}

std::pair<QString, QString> UIStaticParameterTableViewCell::splitValue(const QString& text)
{
    // The order of the characters decides, not their position in the text. "b" has to come before
    // "m", or "72bpm" would split into "72bp" and "m". "0.12mV" has no "b" and splits at "m" into
    // "0.12" and "mV".
    for (const QChar unitStart : {QChar(u'b'), QChar(u'm'), QChar(u'°')}) {
        const qsizetype at = text.indexOf(unitStart);
        if (at >= 0)
            return {text.left(at), text.mid(at)};
    }
    return {text, QString()};
}

} // namespace corvana
