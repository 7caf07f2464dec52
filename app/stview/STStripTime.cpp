/*
 * Gives a trend strip its pale fill through the Window palette role, which a child widget paints
 * only with auto-fill on.
 */
#include "app/stview/STStripTime.h"

#include "ecgtools/controls/StandardPalette.h"

#include <QWidget>

namespace corvana {

void STStripTime::paintBackground(QWidget* strip)
{
    strip->setAutoFillBackground(true);
    QPalette background = strip->palette();
    background.setColor(QPalette::Window, palette::hex("edf9f9"));
    strip->setPalette(background);
}

} // namespace corvana
