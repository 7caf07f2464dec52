#include "app/monitor/UIDurationView.h"

#include "app/monitor/ViewLook.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace corvana {

UIDurationView::UIDurationView(float scale, QWidget* parent)
    : UIStandardArrowLabel(QRectF(0, -154 * scale, 170 * scale, 64 * scale), parent)
    , m_scale(scale)
{
    setRadius(8 * scale);
    setBgWidth(158 * scale);
    QFont font = StandardFonts::font(StandardFonts::Face::Helvetica, 52 * scale);
    font.setWeight(QFont::Medium);
    textLabel()->setFont(font);
    textLabel()->setText(QStringLiteral("00:00"));
    setStatus(kHidden);
}

void UIDurationView::setStatus(int64_t status)
{
    m_status = status;
    if (status == kHidden) {
        setViewAlpha(this, 0);
        return;
    }
    setViewAlpha(this, 1);
    const bool bright = status == 0 || status == 2;
    setBgColor(bright ? Tolvane::colorFromHEXString(QStringLiteral("f5ad66"))
                      : Tolvane::colorFromHEXString(QStringLiteral("178082"), 0.3f));
}

void UIDurationView::setBarFrame(const QRect& frame)
{
    move(x() - m_barOrigin.x() + frame.x(), y() - m_barOrigin.y() + frame.y());
    m_barOrigin = frame.topLeft();
}

QString UIDurationView::durationText(float seconds)
{
    const long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(seconds) : 0;
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void UIDurationView::moveTo(double x, float seconds, const QRect& figure)
{
    m_pointX = x;
    m_figure = figure;
    place();
    textLabel()->setText(durationText(seconds));
}

void UIDurationView::setKeepClearOf(const QRect& controls)
{
    m_keepClear = controls;
    place();
}

void UIDurationView::place()
{
    const int gap = qRound(30.0 * m_scale);
    const double centreX = m_pointX - 30.0 * m_scale - width() / 2.0;
    QRect frame(m_barOrigin.x() + qRound(centreX - width() / 2.0), y(), width(), height());
    // Over the hold button and load panel the time would hide the load the clinician sets.
    if (frame.intersects(m_keepClear))
        frame.moveRight(m_keepClear.left() - 1 - gap);
    // In the first seconds of a long test it ran off the panel; held at the bar's start it hid the
    // rider, so it stands right of the rider instead.
    const bool pastStart = frame.left() < m_barOrigin.x();
    if (pastStart)
        frame.moveLeft(std::max(m_barOrigin.x(), m_figure.isEmpty() ? 0 : m_figure.right() + 1 + gap / 2));
    setPointsLeft(pastStart && !m_figure.isEmpty());
    move(frame.topLeft());
}

} // namespace corvana
