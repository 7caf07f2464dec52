#include "ecgtools/controls/UIStandardRateControlButton.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPictures.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

namespace {

constexpr qreal kTextPerHeight = 0.3;

} // namespace

UIStandardRateControlButton::UIStandardRateControlButton(const QRectF& frame, QWidget* parent)
    : StandardStateButton(frame, parent)
{
    const QString folder = QString::fromLatin1(StandardPictures::kRateControlFolder);
    setBackgroundImage(StandardPictures::picture(folder, QStringLiteral("button"), frame.size()),
                       ControlState::Normal);
    setBackgroundImage(StandardPictures::picture(folder, QStringLiteral("button_highlighted"), frame.size()),
                       ControlState::Highlighted);
    setTitleColor(Tolvane::colorFromHEXStringwithR(QStringLiteral("29"), QStringLiteral("45"), QStringLiteral("59")),
                  ControlState::Normal);
    setFont(StandardFonts::semiBold(frame.height() * kTextPerHeight));
}

} // namespace corvana
