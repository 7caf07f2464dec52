/*
 * Turns a picture name and a size into an image painted on the spot. picture() is the way in: it
 * sends the title band and the pull-down arrows to their own painters, and takes other names apart
 * at the underscores into a key, an optional posture and a state. buttonFace() then lays the key's
 * glyph over the state's gradient. Shapes are laid out as fractions of the size asked for, so one
 * drawing serves every scale. No image is kept between calls, so a caller that needs one often
 * should hold on to it.
 */
#include "app/shell/ShellPictures.h"

#include "ecgtools/util/Tolvane.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace corvana {

namespace {

// The look of a button in one state. The colours are the two ends of a vertical gradient, as hex
// digits without a leading sign. The alpha fades the glyph alone; the tick of a completed button
// stays fully white.
struct Face
{
    const char* top;
    const char* bottom;
    qreal glyphAlpha;
};

// Normal: the action is open; disable: not yet (or no longer) possible; completed: done.
constexpr Face kNormal{"27c1bf", "168f8c", 1.0};
constexpr Face kDisabled{"5d9c9e", "467f81", 0.45};
constexpr Face kCompleted{"1e6e6c", "155755", 0.8};

// Whole pixels are needed here, so a fractional size is rounded, while the painters go on
// reckoning with the exact one.
QImage canvas(const QSizeF& size)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill the parts left unpainted would
    // show noise.
    image.fill(Qt::transparent);
    return image;
}

// The glyph sits in the upper part of the button, above the title.
QRectF glyphBox(const QSizeF& size)
{
    // The box is square and the tighter side decides: for a button of 100 by 100 the side is
    // min(50, 42) = 42, placed from 29 across and 22 down, so it ends at 64.
    const qreal side = std::min(size.width() * 0.5, size.height() * 0.42);
    return QRectF((size.width() - side) / 2, size.height() * 0.22, side, side);
}

// Draws a stick figure on a grid of ten units to the box's width, so the numbers below are tenths
// of the box. "lie" and "sit" have figures of their own; any other posture, the empty one
// included, gets the standing figure.
QPainterPath figure(const QRectF& box, const QString& posture)
{
    QPainterPath path;
    const qreal u = box.width() / 10;
    const QPointF o = box.topLeft();
    auto at = [&](qreal x, qreal y) { return o + QPointF(x * u, y * u); };
    if (posture == QLatin1String("lie")) {
        // The point is the ellipse's centre and the two lengths are its radii, so the head reaches
        // from 0.7 to 2.5 units across and the body's line starts just beyond it at 2.6.
        path.addEllipse(at(1.6, 5.0), u * 0.9, u * 0.9);
        path.moveTo(at(2.6, 5.2));
        path.lineTo(at(9.0, 5.2));
        path.moveTo(at(5.0, 5.2));
        path.lineTo(at(6.0, 4.0));
        path.moveTo(at(0.5, 6.6));
        path.lineTo(at(9.5, 6.6));
        return path;
    }
    path.addEllipse(at(5.0, 1.4), u * 0.9, u * 0.9);
    // Each separate stroke needs its own moveTo; without it the next line would start from where
    // the last shape ended.
    path.moveTo(at(5.0, 2.4));
    if (posture == QLatin1String("sit")) {
        path.lineTo(at(5.0, 6.0));
        path.lineTo(at(7.6, 6.0));
        path.lineTo(at(7.6, 9.2));
        path.moveTo(at(5.0, 3.6));
        path.lineTo(at(7.0, 4.8));
        path.moveTo(at(3.6, 4.0));
        path.lineTo(at(3.6, 9.2));
        return path;
    }
    path.lineTo(at(5.0, 6.0));
    path.lineTo(at(3.8, 9.4));
    path.moveTo(at(5.0, 6.0));
    path.lineTo(at(6.2, 9.4));
    path.moveTo(at(3.4, 4.6));
    path.lineTo(at(5.0, 3.3));
    path.lineTo(at(6.6, 4.6));
    return path;
}

// Builds the outline only; pen and fill are the caller's choice. The box has to be square, since
// its width is used for the vertical measures too. An unknown key gives an empty path, which
// paints nothing.
QPainterPath glyph(const QString& key, const QString& posture, const QRectF& box)
{
    QPainterPath path;
    const qreal w = box.width();
    if (key == QLatin1String("start")) {
        path.moveTo(box.left() + w * 0.3, box.top() + w * 0.15);
        path.lineTo(box.left() + w * 0.85, box.center().y());
        path.lineTo(box.left() + w * 0.3, box.bottom() - w * 0.15);
        path.closeSubpath();
    } else if (key == QLatin1String("static")) {
        path = figure(box, posture);
    } else if (key == QLatin1String("deep")) {
        for (int row = 0; row < 3; ++row) {
            // The three waves run at 0.3, 0.5 and 0.7 of the box's height, each bending up first
            // and then down.
            const qreal y = box.top() + w * (0.3 + 0.2 * row);
            path.moveTo(box.left(), y);
            path.cubicTo(box.left() + w * 0.35, y - w * 0.18, box.left() + w * 0.65, y + w * 0.18, box.right(), y);
        }
    } else if (key == QLatin1String("warmup")) {
        path.moveTo(box.left(), box.bottom());
        for (int step = 0; step < 4; ++step) {
            // Each step is a riser followed by a tread, a quarter of the box each. The fourth
            // begins at 0.75 across and ends in the top right corner, so the stairs fill the box
            // exactly.
            const qreal x = box.left() + w * 0.25 * step;
            const qreal y = box.bottom() - w * 0.25 * (step + 1);
            path.lineTo(x, y);
            path.lineTo(x + w * 0.25, y);
        }
    } else if (key == QLatin1String("run")) {
        for (int chevron = 0; chevron < 2; ++chevron) {
            // The chevrons start at 0.12 and 0.5 of the width and are 0.35 wide, so their tips lie
            // at 0.47 and 0.85 and the two don't touch.
            const qreal x = box.left() + w * (0.12 + 0.38 * chevron);
            path.moveTo(x, box.top() + w * 0.15);
            path.lineTo(x + w * 0.35, box.center().y());
            path.lineTo(x, box.bottom() - w * 0.15);
        }
    }
    return path;
}

QImage buttonFace(const QString& key, const QString& posture, const Face& face, bool check, const QSizeF& size)
{
    QImage image = canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, Tolvane::colorFromHEXString(QString::fromLatin1(face.top)));
    fill.setColorAt(1, Tolvane::colorFromHEXString(QString::fromLatin1(face.bottom)));
    painter.fillRect(QRectF(QPointF(0, 0), size), fill);

    const QRectF box = glyphBox(size);
    QColor ink(Qt::white);
    ink.setAlphaF(face.glyphAlpha);
    const QPainterPath path = glyph(key, posture, box);
    // Only the start triangle is a closed area. The other glyphs are line drawings, and a brush
    // would fill the space between their strokes.
    const bool solid = key == QLatin1String("start");
    // The stroke is 7% of the box, about 2.9 for a box of 42, but not below 1.5, so that small
    // buttons keep a visible line.
    painter.setPen(QPen(ink, std::max<qreal>(1.5, box.width() * 0.07), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(solid ? QBrush(ink) : Qt::NoBrush);
    painter.drawPath(path);

    if (check) {
        // For a width of 100 the tick's square has a side of 16 and spans 76 to 92 across and 8 to
        // 24 down, in the top right corner.
        const qreal side = size.width() * 0.16;
        const QRectF mark(size.width() - side * 1.5, side * 0.5, side, side);
        QPainterPath tick;
        tick.moveTo(mark.left(), mark.center().y());
        tick.lineTo(mark.left() + side * 0.4, mark.bottom());
        tick.lineTo(mark.right(), mark.top());
        // The start glyph leaves its solid brush set, which would fill the open tick.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, std::max<qreal>(1.5, side * 0.18), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    }
    return image;
}

// A triangle pointing down: its flat edge lies at 30% of the height and its tip at 80%.
QImage arrow(const QColor& colour, const QSizeF& size)
{
    QImage image = canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(0, size.height() * 0.3);
    path.lineTo(size.width(), size.height() * 0.3);
    path.lineTo(size.width() / 2, size.height() * 0.8);
    path.closeSubpath();
    painter.fillPath(path, colour);
    return image;
}

QImage titleBand(const QSizeF& size)
{
    QImage image = canvas(size);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, Tolvane::colorFromHEXString(QStringLiteral("ffffff")));
    fill.setColorAt(1, Tolvane::colorFromHEXString(QStringLiteral("e4eef2")));
    painter.fillRect(QRectF(QPointF(0, 0), size), fill);
    // Painted after the gradient, so that the one pixel line along the bottom edge stays on top.
    painter.fillRect(QRectF(0, size.height() - 1, size.width(), 1), Tolvane::colorFromHEXString(QStringLiteral("c7d3da")));
    return image;
}

} // namespace

QImage ShellPictures::picture(const QString& name, const QSizeF& size)
{
    if (size.isEmpty())
        return {};
    if (name == QLatin1String("top_bg"))
        return titleBand(size);
    // Tested before the split below, because the bare name "pulldown" has one part only and would
    // be turned away there. It gives the same arrow as "pulldown_normal".
    if (name.startsWith(QLatin1String("pulldown"))) {
        const QString state = name.mid(QStringLiteral("pulldown").size());
        if (state.isEmpty() || state == QLatin1String("_normal"))
            return arrow(Qt::white, size);
        if (state == QLatin1String("_disabled"))
            return arrow(Tolvane::colorFromHEXString(QStringLiteral("a3d5d6")), size);
        if (state == QLatin1String("_highlighted"))
            return arrow(Tolvane::colorFromHEXString(QStringLiteral("cfeeee")), size);
        if (state == QLatin1String("_protocol"))
            return arrow(Tolvane::colorFromHEXString(QStringLiteral("294559")), size);
        return {};
    }
    // "static_sit_completed" gives the key "static", the posture "sit" and the state "completed";
    // "start_normal" has two parts and leaves the posture empty.
    QStringList parts = name.split(u'_');
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    const QString key = parts.first();
    const QString suffix = parts.last();
    const QString posture = parts.size() == 3 ? parts[1] : QString();
    static const QStringList keys{QStringLiteral("start"), QStringLiteral("static"), QStringLiteral("deep"),
                                  QStringLiteral("warmup"), QStringLiteral("run")};
    // The posture button also asks for its faces without a posture: they show the standing figure.
    if (!keys.contains(key) || (key != QLatin1String("static") && parts.size() == 3))
        return {};
    if (suffix == QLatin1String("normal"))
        return buttonFace(key, posture, kNormal, false, size);
    if (suffix == QLatin1String("disable"))
        return buttonFace(key, posture, kDisabled, false, size);
    if (suffix == QLatin1String("completed"))
        return buttonFace(key, posture, kCompleted, true, size);
    return {};
}

} // namespace corvana
