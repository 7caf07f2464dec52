#include "ecgtools/controls/UIStandardRadioSelectButton.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardPictures.h"

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;
constexpr qreal kPictureSide = 90;
constexpr qreal kTitleShift = 10; // the title moves this far back toward the picture

} // namespace

UIStandardRadioSelectButton::UIStandardRadioSelectButton(const QRectF& frame, float scale, QWidget* parent)
    : StandardStateButton(frame, parent)
    , m_screenRatio(scale)
{
    setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(StandardFonts::regular(kTextSize * scale));
    setTitleColor(palette::hex(palette::kControlText), ControlState::Normal);
    setTitleColor(palette::hex(palette::kControlText, palette::kDisabledAlpha), ControlState::Disabled);
    setTitleInsets(QMarginsF(-kTitleShift * scale, 0, kTitleShift * scale, 0));
    refreshButton();
}

void UIStandardRadioSelectButton::refreshButton()
{
    const QString folder = QString::fromLatin1(StandardPictures::kStandardFolder);
    const QSizeF side(kPictureSide * m_screenRatio, kPictureSide * m_screenRatio);
    m_selectedImage = StandardPictures::picture(folder, QStringLiteral("radiobutton_select"), side);
    m_unselectImage = StandardPictures::picture(folder, QStringLiteral("radiobutton_unselect"), side);
    if (isEnabled()) {
        setImage(m_selectedImage, ControlState::Highlighted);
        setImage(m_selectedImage, ControlState::Selected);
        setImage(m_unselectImage, ControlState::Normal);
        setTitleColor(palette::hex(palette::kControlText), ControlState::Normal);
    } else {
        setImage(isSelected() ? m_selectedImage : m_unselectImage, ControlState::Normal);
        setTitleColor(palette::hex(palette::kControlText, palette::kDisabledAlpha), ControlState::Normal);
    }
}

} // namespace corvana
