#include "app/resting/RestingPaper.h"

#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"

#include <QLabel>

namespace corvana {

UIECGBackgroundView* makeRestingPaper(QWidget* parent, const QSizeF& size, float space, float pixPermm, float scale)
{
    const zkStressTestGlobal style(scale);
    auto* paper = new UIECGBackgroundView(QRectF(space, space, size.width() - 2 * space, size.height() - 2 * space), parent);
    paper->setPixPermm(pixPermm);
    style.paintGrid(*paper);
    return paper;
}

QLabel* makeCalibrationCaption(QWidget* parent, const QSizeF& size, float space, float scale)
{
    auto* caption = new QLabel(QStringLiteral("25mm/s  10mm/mV"), parent);
    caption->setGeometry(widgetRect(QRectF(60 * scale, size.height() - 84 * scale, size.width() - 2 * space, 34 * scale)));
    caption->setFont(StandardFonts::regular(26 * scale));
    caption->setStyleSheet(QStringLiteral("color: #294559; background: transparent;"));
    return caption;
}

} // namespace corvana
