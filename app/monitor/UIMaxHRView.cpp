#include "app/monitor/UIMaxHRView.h"

#include "app/monitor/ViewLook.h"
#include "app/records/StressTest.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>

#include <cmath>

namespace corvana {

namespace {

const QString kMarkColor = QStringLiteral("3eb17b");

void setCentreY(QWidget* view, qreal y)
{
    view->move(view->x(), qRound(y - view->height() / 2.0));
}

// One line with ordinary spaces: a number laid over a gap of spaces ran into "bpm" once it was
// wider than the gap, and the gap's width changes with the font's hinting at each scale.
QString tagText(const QString& value)
{
    return QStringLiteral("Max.Pred %1 bpm").arg(value);
}

} // namespace

UIMaxHRView::UIMaxHRView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setGeometry(frame.toRect());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const qreal w = width();
    const QColor colour = Tolvane::colorFromHEXString(kMarkColor);
    m_label = new UIStandardArrowLabel(QRectF(w - 296 * scale, 0, 296 * scale, 50 * scale), this);
    m_label->setBgColor(colour);
    m_label->setStyle(1);
    m_label->textLabel()->setText(tagText(QStringLiteral("--")));
    m_label->textLabel()->setFont(StandardFonts::regular(30 * scale));
    m_label->setRadius(4 * scale);
    m_label->setBgWidth(281 * scale);

    m_lineView = new QWidget(this);
    m_lineView->setGeometry(QRectF(2 * scale, 0, w - 296 * scale - 2 * scale, 2 * scale).toRect());
    setViewBackground(m_lineView, colour);
}

void UIMaxHRView::setCurrentStressTest(StressTest* test)
{
    m_currentStressTest = test;
    placeMark();
}

void UIMaxHRView::setHr1Pix(float pixels)
{
    m_hr1Pix = pixels;
    placeMark();
}

void UIMaxHRView::placeMark()
{
    StressTest* test = m_currentStressTest;
    if (m_hr1Pix == 0 || !std::isfinite(m_hr1Pix) || !test)
        return;
    if (!test->targetHR.isSet() || test->targetHR() <= 0)
        return;
    // A predicted maximum of 0 is no value: the mark would lie on the bar's floor.
    const qint64 predicted = test->predMaxHR.isSet() ? test->predMaxHR() : 0;
    if (predicted < 1)
        return;
    const qreal y = height() - double(predicted) * m_hr1Pix;
    for (QWidget* view : {m_lineView, static_cast<QWidget*>(m_label)})
        setCentreY(view, y);
    m_label->textLabel()->setText(tagText(QString::number(predicted)));
}

} // namespace corvana
