#include "app/stview/STPaper.h"

#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"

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
    paper->setBg10mmColor(style.bg10mmColor());
    paper->setBg10mmWidth(style.bg10mmWidth());
    paper->setBg5mmColor(style.bg5mmColor());
    paper->setBg5mmWidth(style.bg5mmWidth());
    paper->setBg1mmColor(style.bg1mmColor());
    paper->setBg1mmWidth(style.bg1mmWidth());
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
    card->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace corvana
