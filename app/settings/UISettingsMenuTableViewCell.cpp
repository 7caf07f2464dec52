#include "app/settings/UISettingsMenuTableViewCell.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvana {

namespace {

constexpr const char* kAccent = "52b6b8";
constexpr const char* kSelectedFace = "f6fcfc";
// The bar is 16 wide, half of it left of the cell, so an 8-point rounded bar shows.
constexpr qreal kAccentLeft = -8;
constexpr qreal kAccentWidth = 16;
constexpr qreal kAccentRadius = 6;
constexpr qreal kTextLeft = 40;
constexpr qreal kTextSize = 34;

} // namespace

UISettingsMenuTableViewCell::UISettingsMenuTableViewCell(int tag, const QString& text, float scale, QWidget* parent)
    : QWidget(parent)
    , tag_(tag)
    , text_(text)
    , scale_(scale)
{
    setFocusPolicy(Qt::NoFocus);
}

void UISettingsMenuTableViewCell::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

void UISettingsMenuTableViewCell::setEnable(bool enable)
{
    enable_ = enable;
    update();
}

QColor UISettingsMenuTableViewCell::textColor() const
{
    return enable_ ? palette::hex(palette::kControlText) : palette::hex(palette::kControlText, palette::kDisabledAlpha);
}

QFont UISettingsMenuTableViewCell::textFont() const
{
    return selected_ ? StandardFonts::medium(kTextSize * scale_) : StandardFonts::regular(kTextSize * scale_);
}

void UISettingsMenuTableViewCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), selected_ ? palette::hex(kSelectedFace) : QColor(Qt::white));
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::hex(kAccent));
        painter.drawRoundedRect(QRectF(kAccentLeft * scale_, 0, kAccentWidth * scale_, height()),
                                kAccentRadius * scale_, kAccentRadius * scale_);
    }
    painter.setPen(textColor());
    painter.setFont(textFont());
    painter.drawText(QRectF(kTextLeft * scale_, 0, width() - kTextLeft * scale_, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text_);
}

void UISettingsMenuTableViewCell::mousePressEvent(QMouseEvent* event)
{
    // Taken, so the release comes back to this row.
    event->accept();
}

void UISettingsMenuTableViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped(this);
}

} // namespace corvana
