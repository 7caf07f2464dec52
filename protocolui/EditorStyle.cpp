#include "protocolui/EditorStyle.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "protocolui/ProtocolEditorState.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace corvana {

QRectF EditorStyle::scaledRect(qreal x, qreal y, qreal width, qreal height)
{
    const qreal s = ProtocolEditorState::scale();
    return QRectF(x * s, y * s, width * s, height * s);
}

QRect EditorStyle::frame(qreal x, qreal y, qreal width, qreal height)
{
    return widgetRect(scaledRect(x, y, width, height));
}

qreal EditorStyle::scaled(qreal designValue)
{
    return designValue * ProtocolEditorState::scale();
}

QFont EditorStyle::systemFont(qreal designSize)
{
    return StandardFonts::regular(scaled(designSize));
}

QColor EditorStyle::color(EditorColors::Role role, qreal alpha)
{
    QColor c = EditorColors::color(role);
    c.setAlphaF(float(alpha));
    return c;
}

void EditorStyle::setTextColor(QWidget* widget, const QColor& color)
{
    palette::setTextColor(widget, color);
}

void EditorStyle::clearFieldFace(QLineEdit* field)
{
    field->setFrame(false);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(p);
}

void EditorStyle::setUserInteraction(QLineEdit* field, bool enabled, Qt::FocusPolicy focusWhenEnabled)
{
    field->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    field->setFocusPolicy(enabled ? focusWhenEnabled : Qt::NoFocus);
    field->setReadOnly(!enabled);
}

void EditorStyle::placeLine(QLabel* label, const QRect& frame)
{
    const int lineHeight = label->fontMetrics().height();
    const int grow = std::max(0, lineHeight - frame.height());
    label->setGeometry(frame.adjusted(0, -grow / 2, 0, grow - grow / 2));
}

void EditorStyle::applyCaptionStyle(QLabel* label)
{
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(label, EditorColors::color(EditorColors::CaptionText));
    label->setFont(systemFont(kCaptionFontSize));
}

void EditorStyle::applyFieldStyle(StandardStateButton* button)
{
    button->setBorderWidth(kFieldBorderWidth);
    button->setCornerRadius(kFieldCornerRadius);
    button->setBorderColor(EditorColors::color(EditorColors::FieldBorder));
    button->setFaceColor(EditorColors::color(EditorColors::FieldBackground));
}

void EditorStyle::applyFieldStyle(QLineEdit* field)
{
    field->setStyleSheet(QStringLiteral("QLineEdit { border: %1px solid %2; border-radius: %3px; background: %4; }")
                             .arg(kFieldBorderWidth)
                             .arg(EditorColors::color(EditorColors::FieldBorder).name())
                             .arg(kFieldCornerRadius)
                             .arg(EditorColors::color(EditorColors::FieldBackground).name()));
}

void EditorStyle::applyButtonStyle(StandardStateButton* button, const QString& title)
{
    button->setTitle(title);
    button->setTitleColor(EditorColors::color(EditorColors::ControlText), ControlState::Normal);
    button->setFont(systemFont(kCaptionFontSize));
    applyFieldStyle(button);
}

NSItemObjects EditorStyle::itemsFromNames(const QStringList& names)
{
    NSItemObjects items;
    for (const QString& name : names)
        items.append(NSItemObject(name, float(items.size())));
    return items;
}

} // namespace corvana
