#include "ecgtools/controls/UIStandardArrowLabel.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"

#include <QLabel>
#include <QPainter>
#include <QTransform>
#include <QtMath>

namespace corvana {

namespace {

constexpr qreal kBodyPerWidth = 0.9;
constexpr qreal kRadiusPerHeight = 0.1;
constexpr qreal kTextPerHeight = 0.9;

// From the current point, a line toward `corner` that turns into the arc of `radius`
// touching both the line to `corner` and the line from `corner` to `next`.
void addArcToPoint(QPainterPath& path, const QPointF& corner, const QPointF& next, qreal radius)
{
    const QPointF from = path.currentPosition();
    const QPointF a = from - corner;
    const QPointF b = next - corner;
    const qreal la = std::hypot(a.x(), a.y());
    const qreal lb = std::hypot(b.x(), b.y());
    if (la == 0 || lb == 0 || radius <= 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF ua = a / la;
    const QPointF ub = b / lb;
    const qreal cosTheta = std::clamp(ua.x() * ub.x() + ua.y() * ub.y(), -1.0, 1.0);
    const qreal theta = std::acos(cosTheta);
    if (theta < 1e-9 || M_PI - theta < 1e-9) {
        path.lineTo(corner);
        return;
    }
    const qreal tangent = radius / std::tan(theta / 2);
    const QPointF start = corner + ua * tangent;
    const QPointF end = corner + ub * tangent;
    QPointF bisector = ua + ub;
    bisector /= std::hypot(bisector.x(), bisector.y());
    const QPointF centre = corner + bisector * (radius / std::sin(theta / 2));
    path.lineTo(start);
    // Angles in Qt's arc convention: degrees, counter-clockwise, y up.
    const auto angleOf = [&centre](const QPointF& p) {
        return qRadiansToDegrees(std::atan2(-(p.y() - centre.y()), p.x() - centre.x()));
    };
    const qreal startAngle = angleOf(start);
    qreal sweep = angleOf(end) - startAngle;
    while (sweep > 180)
        sweep -= 360;
    while (sweep < -180)
        sweep += 360;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startAngle, sweep);
}

} // namespace

UIStandardArrowLabel::UIStandardArrowLabel(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
    , m_bgWidth(static_cast<float>(kBodyPerWidth * frame.width()))
    , m_radius(static_cast<float>(kRadiusPerHeight * frame.height()))
    , m_bgColor(QColor(255, 127, 0))
{
    setGeometry(corvana::widgetRect(frame));
    m_textLabel = new QLabel(QStringLiteral("UIStandardArrowLabel"), this);
    m_textLabel->setGeometry(corvana::widgetRect(QRectF(0, 0, m_bgWidth, frame.height())));
    m_textLabel->setAlignment(Qt::AlignCenter);
    corvana::palette::setTextColor(m_textLabel, Qt::white);
    m_textLabel->setFont(StandardFonts::regular(frame.height() * kTextPerHeight));
}

void UIStandardArrowLabel::setBgColor(const QColor& color)
{
    m_bgColor = color;
    refresh();
}

void UIStandardArrowLabel::setBgWidth(float width)
{
    m_bgWidth = width;
    refresh();
}

void UIStandardArrowLabel::setRadius(float radius)
{
    m_radius = radius;
    refresh();
}

void UIStandardArrowLabel::setFrame(const QRectF& frame)
{
    setGeometry(corvana::widgetRect(frame));
    refresh();
}

void UIStandardArrowLabel::setPointsLeft(bool left)
{
    if (left == m_pointsLeft)
        return;
    m_pointsLeft = left;
    refresh();
}

void UIStandardArrowLabel::refresh()
{
    m_path.reset();
    update();
}

QPainterPath UIStandardArrowLabel::outline(qreal w, const QSizeF& size, qreal r, int64_t style)
{
    const qreal F = size.width();
    const qreal h = size.height();
    QPainterPath path;
    path.moveTo(0, r);
    addArcToPoint(path, QPointF(0, 0), QPointF(r, 0), r);
    path.lineTo(w - r, 0);
    if (style == 0) {
        addArcToPoint(path, QPointF(w, 0), QPointF(w, r), r);
        path.lineTo(w, 0.31 * h);
        path.lineTo(F, 0.51 * h);
        path.lineTo(F, 0.55 * h);
        path.lineTo(w, 0.73 * h);
        path.lineTo(w, h - r);
        addArcToPoint(path, QPointF(w, h), QPointF(w - r, h), r);
        path.lineTo(r, h);
    } else if (style == 1) {
        path.lineTo(w, 0);
        path.lineTo(F, 0.44 * h);
        path.lineTo(F, 0.56 * h);
        path.lineTo(w, h);
    }
    addArcToPoint(path, QPointF(0, h), QPointF(0, h - r), r);
    path.lineTo(0, r);
    path.closeSubpath();
    return path;
}

void UIStandardArrowLabel::paintEvent(QPaintEvent*)
{
    const qreal labelWidth = m_style == 1 ? width() : m_bgWidth;
    const qreal labelLeft = m_pointsLeft ? width() - labelWidth : 0;
    m_textLabel->setGeometry(corvana::widgetRect(QRectF(labelLeft, 0, labelWidth, height())));
    // A new size (also one set by a layout rather than setFrame) needs a new outline.
    if (!m_path || m_pathSize != size()) {
        m_path = outline(m_bgWidth, size(), m_radius, m_style);
        if (m_pointsLeft)
            m_path = QTransform(-1, 0, 0, 1, width(), 0).map(*m_path);
        m_pathSize = size();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(*m_path, m_bgColor);
}

} // namespace corvana
