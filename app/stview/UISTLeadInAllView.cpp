/*
 * Keeps one lead's ST levels in microvolts, for the exercise and for the time before it, and
 * paints them as two horizontal colour gradients that meet at zeroRunningStart_. drawing() works
 * out both parts and paintEvent() fills them. Changing the width or the start requests no repaint,
 * so the levels are best set last.
 */
#include "app/stview/UISTLeadInAllView.h"

#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardGeometry.h"

#include <QLinearGradient>
#include <QPainter>

namespace corvana {

UISTLeadInAllView::UISTLeadInAllView(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(widgetRect(frame));
    setAttribute(Qt::WA_TranslucentBackground);
}

void UISTLeadInAllView::appendST(float uv)
{
    stsArray_.append(uv);
    update();
}

void UISTLeadInAllView::setStsArray(const QList<float>& uvs)
{
    stsArray_ = uvs;
    update();
}

void UISTLeadInAllView::setPretestSTsArray(const QList<float>& uvs)
{
    pretestSTsArray_ = uvs;
    if (!uvs.isEmpty())
        update();
}

UISTLeadInAllView::Part UISTLeadInAllView::part(const QList<float>& uvs, float left) const
{
    Part made;
    const qsizetype count = uvs.size();
    made.rect = QRectF(left, 0, widthPerSecond_ * float(count), height());
    // Each colour sits at the left edge of its second and blends into the next: four seconds give
    // stops at 0, 0.25, 0.5 and 0.75, and the last colour runs on to the right edge.
    for (qsizetype i = 0; i < count; ++i)
        made.stops.append({double(i) / double(count), zkStressTestGlobal::stColor(uvs[i] / 1000.0f)});
    return made;
}

UISTLeadInAllView::Drawing UISTLeadInAllView::drawing() const
{
    Drawing result;
    if (stsArray_.isEmpty() || widthPerSecond_ == 0)
        return result;
    result.visible = true;
    result.exercise = part(stsArray_, zeroRunningStart_);
    // Ends where the exercise begins: 15 seconds of width 2 before a start of 100 span 70 to 100.
    result.pretest = part(pretestSTsArray_, zeroRunningStart_ - widthPerSecond_ * float(pretestSTsArray_.size()));
    return result;
}

void UISTLeadInAllView::paintEvent(QPaintEvent*)
{
    const Drawing now = drawing();
    if (!now.visible)
        return;
    QPainter painter(this);
    for (const Part& each : {now.exercise, now.pretest}) {
        if (each.stops.isEmpty())
            continue;
        QLinearGradient gradient(each.rect.topLeft(), each.rect.topRight());
        gradient.setStops(each.stops);
        painter.fillRect(each.rect, gradient);
    }
}

} // namespace corvana
