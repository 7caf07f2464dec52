#include "app/shell/HeldPressNote.h"

#include "ecgtools/controls/StandardFonts.h"

#include <algorithm>

namespace corvana {

namespace {

// Widest a line of the note runs before it wraps, in design units.
constexpr qreal kWidest = 1400;
// Between the control and the note, in design units.
constexpr qreal kGap = 24;

} // namespace

HeldPressNote::HeldPressNote(qreal scale, QWidget& screen)
    : QLabel(&screen)
    , screen_(screen)
    , gap_(int(kGap * scale))
{
    setFont(StandardFonts::medium(48 * scale));
    const int padding = int(24 * scale);
    setStyleSheet(QStringLiteral("color: #ffffff; background: rgba(51, 51, 51, 220); border-radius: %1px; "
                                 "padding: %1px %2px;")
                      .arg(padding / 2)
                      .arg(padding));
    setText(kText);
    const int oneLine = sizeHint().width();
    setWordWrap(true);
    setFixedWidth(std::min(oneLine, int(kWidest * scale)));
    setFixedHeight(heightForWidth(width()));
    hide();
    shown_.setSingleShot(true);
    shown_.setInterval(kShownMs);
    connect(&shown_, &QTimer::timeout, this, &QWidget::hide);
}

void HeldPressNote::tell(const QWidget& control)
{
    // Beside the control, towards the middle of the screen, where the hand and the eye are.
    const QRect at(control.mapTo(&screen_, QPoint()), control.size());
    const bool rightOfIt = at.center().x() < screen_.width() / 2;
    const int x = rightOfIt ? at.right() + gap_ : at.left() - gap_ - width();
    const int y = at.center().y() - height() / 2;
    move(std::clamp(x, 0, screen_.width() - width()), std::clamp(y, 0, screen_.height() - height()));
    show();
    raise();
    shown_.start();
}

} // namespace corvana
