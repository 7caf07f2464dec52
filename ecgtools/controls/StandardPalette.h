#pragma once

#include "ecgtools/util/Tolvane.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

// The standard controls' colours, named by their hex text, and the faded form of a text
// colour for disabled controls.
namespace corvana::palette {

inline constexpr const char* kControlText = "294559";
inline constexpr const char* kLabelText = "606972";
inline constexpr const char* kFieldBackground = "f7fafc";
inline constexpr const char* kFieldBorder = "dde0e2";
inline constexpr const char* kPressedText = "52b6b8";
inline constexpr const char* kButtonFace = "f6fcfc";
inline constexpr const char* kButtonFacePressed = "e6f7f7";
inline constexpr const char* kButtonBorder = "d9eded";
inline constexpr const char* kBlockBorder = "ededed";
inline constexpr const char* kSelectedRow = "edf7f8";
inline constexpr const char* kInvalidBackground = "fdeff1";
inline constexpr const char* kInvalidBorder = "ec6b7d";
inline constexpr const char* kValidBackground = "f5f9fa";
inline constexpr const char* kValidBorder = "57abaf";

inline constexpr float kDisabledAlpha = 0.4f;

inline QColor hex(const char* rgb)
{
    return Tolvane::colorFromHEXString(QString::fromLatin1(rgb));
}

inline QColor hex(const char* rgb, float alpha)
{
    return Tolvane::colorFromHEXString(QString::fromLatin1(rgb), alpha);
}

inline void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

} // namespace corvana::palette
