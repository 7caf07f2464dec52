#include "ecgtools/controls/UIStandardButton.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"

namespace corvana {

namespace {

constexpr qreal kCornerRadius = 10;
constexpr qreal kBorderWidth = 1;
constexpr qreal kTextSize = 34;
// Unscaled look, proportional to the height.
constexpr qreal kCornerPerHeight = 1.0 / 6.0;
constexpr qreal kBorderPerHeight = 1.0 / 60.0;
constexpr qreal kTextPerHeight = 0.5;

} // namespace

UIStandardButton::UIStandardButton(const QRectF& frame, float scale, QWidget* parent)
    : StandardStateButton(frame, parent)
    , m_scale(scale)
{
    const QSizeF size = frame.size();
    setBackgroundImage(Tolvane::createImageWithColor(palette::hex(palette::kButtonFace), size), ControlState::Normal);
    setBackgroundImage(Tolvane::createImageWithColor(
                           palette::hex(palette::kButtonFacePressed, palette::kDisabledAlpha), size),
                       ControlState::Disabled);
    setBackgroundImage(Tolvane::createImageWithColor(palette::hex(palette::kButtonFacePressed), size),
                       ControlState::Highlighted);
    setClipsToBounds(true);
    setCornerRadius(kCornerRadius * scale);
    setBorderColor(palette::hex(palette::kButtonBorder));
    setBorderWidth(kBorderWidth * scale);
    setFont(StandardFonts::regular(kTextSize * scale));
    setTitleColor(palette::hex(palette::kControlText), ControlState::Normal);
    setTitleColor(palette::hex(palette::kControlText, palette::kDisabledAlpha), ControlState::Disabled);
    setTitleColor(palette::hex(palette::kPressedText), ControlState::Highlighted);
}

UIStandardButton::UIStandardButton(const QRectF& frame, QWidget* parent)
    : StandardStateButton(frame, parent)
{
    const qreal h = frame.height();
    setFaceColor(QColor::fromRgbF(0.98f, 0.99f, 0.99f));
    setTitleColor(QColor::fromRgbF(0.1f, 0.21f, 0.29f), ControlState::Normal);
    setTitleColor(QColor::fromRgbF(0.48f, 0.56f, 0.61f), ControlState::Disabled);
    setTitleColor(QColor(Qt::gray), ControlState::Highlighted);
    setClipsToBounds(true);
    setCornerRadius(h * kCornerPerHeight);
    setBorderColor(QColor::fromRgbF(0.89f, 0.95f, 0.95f));
    setBorderWidth(h * kBorderPerHeight);
    setFont(StandardFonts::regular(h * kTextPerHeight));
}

} // namespace corvana
