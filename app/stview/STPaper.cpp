/*
 * Makes three surfaces for the ST views: grid paper, a white rounded card and the plate behind a
 * selector. The methods are static and share no state. make and makeSelectorBackdrop create a new
 * widget under the given parent, while makeCard only restyles the widget it is handed.
 */
#include "app/stview/STPaper.h"

#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace corvana {

UIECGBackgroundView* STPaper::make(QWidget* parent, const QRectF& frame, float pixPermm)
{
    const zkStressTestGlobal& style = zkStressTestGlobal::defaultGlobal();
    auto* paper = new UIECGBackgroundView(frame, parent);
    paper->setBackground_color(Qt::transparent);
    paper->setPixPermm(pixPermm);
    style.paintGrid(*paper);
    return paper;
}

void STPaper::makeCard(QWidget* card, float radius)
{
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, Qt::white);
    card->setPalette(palette);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(card->rect()), radius, radius);
    // The mask is cut from the card's size at this moment, so the card must be sized first; a
    // later resize keeps the old outline.
    card->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void STPaper::makeSelectorBackdrop(QWidget* parent, const QRectF& frame)
{
    auto* backdrop = new QLabel(parent);
    backdrop->setGeometry(widgetRect(frame));
    QImage picture(backdrop->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 100 by 40 frame loses 5 at each side and 5.2 at top and bottom, leaving a 90 by 29.6 plate
    // with corner radius 7.4.
    const QRectF plate = QRectF(picture.rect()).adjusted(frame.width() * 0.05, frame.height() * 0.13,
                                                         -frame.width() * 0.05, -frame.height() * 0.13);
    painter.setPen(QPen(QColor(0xd9, 0xed, 0xed), 2));
    painter.setBrush(QColor(0xf6, 0xfc, 0xfc));
    painter.drawRoundedRect(plate, plate.height() / 4, plate.height() / 4);
    painter.end();
    backdrop->setPixmap(QPixmap::fromImage(picture));
}

} // namespace corvana
