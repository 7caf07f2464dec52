#pragma once

#include "ecgtools/controls/NSItemObject.h"
#include "protocolui/EditorColors.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QStringList>

class QLabel;
class QLineEdit;
class QWidget;

namespace corvana {

class StandardStateButton;

// The protocol editor's geometry, fonts and the looks its captions, fields and buttons
// share. Sizes are design values on the 5120-wide canvas, multiplied by the editor's scale.
// Main thread only.
class EditorStyle
{
public:
    EditorStyle() = delete;

    // A design frame as widget geometry in the editor's scale.
    static QRect frame(qreal x, qreal y, qreal width, qreal height);
    static QRectF scaledRect(qreal x, qreal y, qreal width, qreal height);
    static qreal scaled(qreal designValue);
    // The system face at a design size.
    static QFont systemFont(qreal designSize);
    static QColor color(EditorColors::Role role, qreal alpha = 1.0);
    static void setTextColor(QWidget* widget, const QColor& color);
    // For fields that paint their own face: the line edit draws only text and caret.
    static void clearFieldFace(QLineEdit* field);
    // Without user interaction a field lets clicks through to what lies under it and
    // never takes focus.
    static void setUserInteraction(QLineEdit* field, bool enabled, Qt::FocusPolicy focusWhenEnabled);

    // A one-line label at its design frame whose font is taller than the frame: it grows
    // about its middle so that the text is not cut, as the design's labels are not.
    static void placeLine(QLabel* label, const QRect& frame);
    // Right-aligned caption text.
    static void applyCaptionStyle(QLabel* label);
    // A thin rounded border on the field background.
    static void applyFieldStyle(StandardStateButton* button);
    static void applyFieldStyle(QLineEdit* field);
    static void applyButtonStyle(StandardStateButton* button, const QString& title);

    // One pull-down entry per name, in order, valued by its position.
    static NSItemObjects itemsFromNames(const QStringList& names);

    // Field borders are one point wide with a five-point radius at any scale.
    static constexpr qreal kFieldBorderWidth = 1;
    static constexpr qreal kFieldCornerRadius = 5;
    static constexpr qreal kCaptionFontSize = 34;
};

} // namespace corvana
