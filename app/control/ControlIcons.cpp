#include "app/control/ControlIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace corvana::ControlIcons {

namespace {

constexpr int kButtonSide = 80;

QPixmap drawn(int side, const std::function<void(QPainter&, qreal)>& draw)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, side);
    return pixmap;
}

QIcon arrow(bool up)
{
    const auto shape = [up](QColor colour) {
        return drawn(kButtonSide, [up, colour](QPainter& p, qreal s) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            const qreal tip = up ? s * 0.2 : s * 0.8;
            const qreal base = up ? s * 0.75 : s * 0.25;
            p.drawPolygon(QPolygonF({{s * 0.5, tip}, {s * 0.85, base}, {s * 0.15, base}}));
        });
    };
    QIcon icon(shape(QColor(0x17, 0xB1, 0xB1)));
    icon.addPixmap(shape(QColor(0x17, 0xB1, 0xB1, 90)), QIcon::Disabled);
    return icon;
}

QPixmap disc(int side, QColor colour, const std::function<void(QPainter&, qreal)>& mark)
{
    return drawn(side, [&](QPainter& p, qreal s) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        p.setPen(QPen(Qt::white, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        mark(p, s);
    });
}

} // namespace

QIcon upButton()
{
    return arrow(true);
}

QIcon downButton()
{
    return arrow(false);
}

QIcon stopButton()
{
    const auto octagon = [](QColor colour) {
        return drawn(kButtonSide, [colour](QPainter& p, qreal s) {
            QPolygonF shape;
            for (int i = 0; i < 8; ++i) {
                const QLineF ray = QLineF::fromPolar(s * 0.46, 22.5 + 45.0 * i).translated(s / 2, s / 2);
                shape << ray.p2();
            }
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPolygon(shape);
            p.setPen(Qt::white);
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(int(s * 0.24));
            p.setFont(font);
            p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("STOP"));
        });
    };
    QIcon icon(octagon(QColor(0xE0, 0x3B, 0x3B)));
    icon.addPixmap(octagon(QColor(0x9E, 0x1F, 0x1F)), QIcon::Active, QIcon::On);
    return icon;
}

QPixmap passed(int side)
{
    return disc(side, QColor(0x3C, 0xB3, 0x71), [](QPainter& p, qreal s) {
        p.drawPolyline(QPolygonF({{s * 0.28, s * 0.52}, {s * 0.44, s * 0.68}, {s * 0.72, s * 0.36}}));
    });
}

QPixmap failed(int side)
{
    return disc(side, QColor(0xE0, 0x3B, 0x3B), [](QPainter& p, qreal s) {
        p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
    });
}

QPixmap unset(int side)
{
    return disc(side, QColor(0xA0, 0xA8, 0xB4),
                [](QPainter& p, qreal s) { p.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.7, s * 0.5)); });
}

} // namespace corvana::ControlIcons
