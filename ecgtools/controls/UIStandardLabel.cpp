#include "ecgtools/controls/UIStandardLabel.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;

} // namespace

UIStandardLabel::UIStandardLabel(const QRectF& frame, float scale, QWidget* parent)
    : QLabel(parent)
    , m_screenRatio(scale)
{
    setGeometry(corvana::widgetRect(frame));
    corvana::palette::setTextColor(this, corvana::palette::hex(corvana::palette::kLabelText));
    setFont(StandardFonts::thin(kTextSize * scale));
}

} // namespace corvana
