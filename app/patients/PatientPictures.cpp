#include "app/patients/PatientPictures.h"

#include "ecgtools/util/Tolvane.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace corvana {

namespace {

// Every picture is drawn on a 100 × 100 canvas and scaled to the size asked for.
using Draw = std::function<void(QPainter&, const QColor& ink)>;

const QColor kTeal = Tolvane::colorFromHEXString(QStringLiteral("52b6b8"));
const QColor kDark = Tolvane::colorFromHEXString(QStringLiteral("294559"));

QPen pen(const QColor& ink, qreal width = 7)
{
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void circleButton(QPainter& p, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QRectF(4, 4, 92, 92));
}

void drawClose(QPainter& p, const QColor& ink)
{
    p.setPen(pen(ink, 8));
    p.drawLine(QPointF(25, 25), QPointF(75, 75));
    p.drawLine(QPointF(75, 25), QPointF(25, 75));
}

void drawSearch(QPainter& p, const QColor& ink)
{
    p.setPen(pen(ink, 7));
    p.drawEllipse(QRectF(24, 24, 38, 38));
    p.drawLine(QPointF(56, 56), QPointF(76, 76));
}

void drawGrid(QPainter& p, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            p.drawRoundedRect(QRectF(22 + column * 32, 22 + row * 32, 24, 24), 4, 4);
}

void drawList(QPainter& p, const QColor& ink)
{
    p.setPen(pen(ink, 8));
    for (int row = 0; row < 3; ++row)
        p.drawLine(QPointF(24, 28 + row * 22), QPointF(76, 28 + row * 22));
}

void drawTileBackground(QPainter& p, const QColor&)
{
    p.setPen(QPen(Tolvane::colorFromHEXString(QStringLiteral("e6eef2")), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(11, 7, 78, 86), 3, 3);
}

void drawAdd(QPainter& p, const QColor& ink)
{
    circleButton(p, ink);
    p.setPen(pen(Qt::white, 8));
    p.drawLine(QPointF(50, 28), QPointF(50, 72));
    p.drawLine(QPointF(28, 50), QPointF(72, 50));
}

void drawFolder(QPainter& p, const QColor& ink)
{
    circleButton(p, ink);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath folder;
    folder.moveTo(26, 34);
    folder.lineTo(44, 34);
    folder.lineTo(50, 40);
    folder.lineTo(74, 40);
    folder.lineTo(74, 68);
    folder.lineTo(26, 68);
    folder.closeSubpath();
    p.drawPath(folder);
}

void drawPencil(QPainter& p, const QColor& ink)
{
    p.setPen(pen(ink, 8));
    p.drawLine(QPointF(28, 72), QPointF(70, 30));
    p.drawLine(QPointF(24, 76), QPointF(32, 74));
}

void drawBin(QPainter& p, const QColor& ink)
{
    p.setPen(pen(ink, 7));
    p.drawLine(QPointF(24, 30), QPointF(76, 30));
    p.drawLine(QPointF(42, 22), QPointF(58, 22));
    p.drawRoundedRect(QRectF(32, 36, 36, 42), 4, 4);
}

void drawTableButton(QPainter& p, const QColor& ink, void (*glyph)(QPainter&, const QColor&))
{
    p.setPen(QPen(ink, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6, 6, 88, 88));
    p.save();
    p.translate(50, 50);
    p.scale(0.7, 0.7);
    p.translate(-50, -50);
    glyph(p, ink);
    p.restore();
}

void drawFace(QPainter& p, const QColor& tone)
{
    p.fillRect(QRectF(0, 0, 100, 100), Tolvane::colorFromHEXString(QStringLiteral("e9f1f5")));
    p.setPen(Qt::NoPen);
    p.setBrush(tone);
    p.drawEllipse(QRectF(32, 18, 36, 38));
    p.drawEllipse(QRectF(14, 60, 72, 70));
}

void drawPhoto(QPainter& p, const QColor& ink)
{
    p.setPen(pen(ink, 5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(30, 20, 40, 28), 5, 5);
    p.drawEllipse(QRectF(41, 25, 18, 18));
}

void drawInformation(QPainter& p, const QColor& ink)
{
    p.setPen(pen(ink, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(14, 14, 72, 72));
    p.drawLine(QPointF(50, 45), QPointF(50, 70));
    p.drawPoint(QPointF(50, 32));
}

void drawHistory(QPainter& p, const QColor& ink)
{
    p.setPen(pen(ink, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(14, 14, 72, 72));
    p.drawLine(QPointF(50, 30), QPointF(50, 50));
    p.drawLine(QPointF(50, 50), QPointF(64, 60));
}

void drawMore(QPainter& p, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int dot = 0; dot < 3; ++dot)
        p.drawEllipse(QRectF(24 + dot * 20, 44, 12, 12));
}

const QHash<QString, Draw>& drawings()
{
    static const QHash<QString, Draw> table = {
        {QStringLiteral("close"), drawClose},
        {QStringLiteral("search"), drawSearch},
        {QStringLiteral("patient_gird"), drawGrid},
        {QStringLiteral("patient_list"), drawList},
        {QStringLiteral("patient_gird_bg"), drawTileBackground},
        {QStringLiteral("add_button"), drawAdd},
        {QStringLiteral("folder_button"), drawFolder},
        {QStringLiteral("edit_button"), drawPencil},
        {QStringLiteral("delete_button"), drawBin},
        {QStringLiteral("edit_table_button"), [](QPainter& p, const QColor& ink) { drawTableButton(p, ink, drawPencil); }},
        {QStringLiteral("delete_table_button"), [](QPainter& p, const QColor& ink) { drawTableButton(p, ink, drawBin); }},
        {QStringLiteral("male_face"), [](QPainter& p, const QColor&) { drawFace(p, QColor(0x5a, 0x9b, 0xd5)); }},
        {QStringLiteral("female_face"), [](QPainter& p, const QColor&) { drawFace(p, QColor(0xe8, 0x7f, 0x9f)); }},
        {QStringLiteral("unknow_face"), [](QPainter& p, const QColor&) { drawFace(p, QColor(0xa6, 0xb3, 0xc2)); }},
        {QStringLiteral("photo"), drawPhoto},
        {QStringLiteral("information"), drawInformation},
        {QStringLiteral("history"), drawHistory},
        {QStringLiteral("delete"), drawBin},
        {QStringLiteral("more"), drawMore},
    };
    return table;
}

// The picture's own ink: white on the photo button, dark for the bars, teal for actions.
QColor inkFor(const QString& base)
{
    if (base == QLatin1String("photo"))
        return Qt::white;
    if (base == QLatin1String("close") || base == QLatin1String("search") || base == QLatin1String("delete"))
        return kDark;
    return kTeal;
}

} // namespace

QImage PatientPictures::picture(const QString& name, const QSizeF& size)
{
    // The faces are shared with the live screen's patient panel when its pictures are built in.
    const QString shared = QStringLiteral(":/patient.bundle/%1.svg").arg(name);
    if (QFile::exists(shared) && !size.isEmpty())
        return QIcon(shared).pixmap(size.toSize()).toImage();
    const bool highlighted = name.endsWith(QLatin1String("_highlighted"));
    const bool disabled = name.endsWith(QLatin1String("_disabled"));
    const QString base = name.section(u'_', 0, -2);
    const QString key = highlighted || disabled ? base : name;
    const auto draw = drawings().find(key);
    const QSize pixels = size.toSize();
    if (draw == drawings().end() || pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels.width() / 100.0, pixels.height() / 100.0);
    QColor ink = inkFor(key);
    if (highlighted)
        ink = ink.darker(130);
    if (disabled)
        painter.setOpacity(0.3);
    draw.value()(painter, ink);
    return image;
}

QImage PatientPictures::circleFace(const QImage& face, qreal diameter, const QColor& fill, const QColor& ring,
                                  qreal ringWidth)
{
    const int side = qMax(1, qRound(diameter));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    painter.fillRect(image.rect(), fill.isValid() ? fill : QColor(Qt::transparent));
    if (!face.isNull()) {
        const QSizeF filled = QSizeF(face.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(QPointF((side - filled.width()) / 2, (side - filled.height()) / 2), filled), face);
    }
    if (ringWidth > 0 && ring.isValid()) {
        painter.setClipping(false);
        painter.setPen(QPen(ring, ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(ringWidth / 2, ringWidth / 2, side - ringWidth, side - ringWidth));
    }
    return image;
}

} // namespace corvana
