#include "ecgtools/controls/UIStandardCheckBoxButton.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardPictures.h"

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;
constexpr qreal kTitleShift = 80; // the title starts right of the box

} // namespace

UIStandardCheckBoxButton::UIStandardCheckBoxButton(const QRectF& frame, float scale, QWidget* parent)
    : StandardStateButton(frame, parent)
    , m_screenRatio(scale)
{
    preparePictures();
    setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(StandardFonts::regular(kTextSize * scale));
    setTitleColor(palette::hex(palette::kLabelText), ControlState::Normal);
    setTitleColor(palette::hex(palette::kLabelText, palette::kDisabledAlpha), ControlState::Disabled);
    setTitleInsets(QMarginsF(kTitleShift * scale, 0, -kTitleShift * scale, 0));
    connect(this, &QAbstractButton::clicked, this, &UIStandardCheckBoxButton::changed);
}

void UIStandardCheckBoxButton::changed()
{
    setSelected(!isSelected());
    if (m_changedHandler)
        m_changedHandler(isSelected());
}

QImage UIStandardCheckBoxButton::resizeImage(const QString& name) const
{
    const qreal side = height();
    return StandardPictures::picture(QString::fromLatin1(StandardPictures::kStandardFolder), name, QSizeF(side, side));
}

void UIStandardCheckBoxButton::frameChanged()
{
    preparePictures();
}

void UIStandardCheckBoxButton::preparePictures()
{
    m_selectedImage = resizeImage(QStringLiteral("checkbox_select"));
    m_unselectImage = resizeImage(QStringLiteral("checkbox_unselect"));
    // The cap keeps the whole box; the picture's last column fills the rest of the button.
    const qreal cap = height();
    setBackgroundImage(m_selectedImage, ControlState::Highlighted, cap);
    setBackgroundImage(m_selectedImage, ControlState::Selected, cap);
    setBackgroundImage(m_unselectImage, ControlState::Normal, cap);
}

} // namespace corvana
