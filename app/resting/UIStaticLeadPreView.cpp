/*
 * Draws one lead's median beat and its wave marks around a fixed baseline. The setters for lead
 * and rate store their value and request a repaint; paintEvent then fetches tickXs and tracePath.
 * Both check canDraw first and map samples from the same startX, which keeps the ticks aligned
 * with the trace.
 */
#include "app/resting/UIStaticLeadPreView.h"

#include "app/records/StaticAnalisysResultLead.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPainter>

namespace corvana {
namespace {

constexpr double kTickHalfHeight = 10; // plain points, as the paper's millimetres do not scale it
const char* const kInkColor = "1d2023";

} // namespace

// The baseline is half the height of the frame given here and is not recomputed if the widget is
// resized later.
UIStaticLeadPreView::UIStaticLeadPreView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent), scale_(scale), middle_(float(frame.height() / 2)), nameLabel_(new QLabel(this))
{
    setGeometry(widgetRect(frame));
    // Lets clicks pass through the cell to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLabel_->setGeometry(widgetRect(QRectF(30 * scale, 30 * scale, frame.width() - 30 * scale, 36 * scale)));
    nameLabel_->setFont(StandardFonts::regular(30 * scale));
    nameLabel_->setStyleSheet(QStringLiteral("color: #294559; background: transparent;"));
}

void UIStaticLeadPreView::setLeadname(const QString& name)
{
    leadname_ = name;
    nameLabel_->setText(name);
}

void UIStaticLeadPreView::setLeadResult(StaticAnalisysResultLead* lead)
{
    // Kept as a plain pointer and read again at each paint, so the lead must stay alive until
    // another lead or null replaces it.
    leadResult_ = lead;
    update();
}

void UIStaticLeadPreView::setEcgRate(float ecgRate)
{
    beat_.ecgRate = ecgRate;
    update();
}

bool UIStaticLeadPreView::canDraw() const
{
    // The null test comes first because the last test reads the lead.
    return leadResult_ && beat_.canPlace() && !leadResult_->line().isEmpty();
}

// Reads leadResult_ without a test of its own, so callers check canDraw first.
double UIStaticLeadPreView::startX() const
{
    return beat_.startX(width(), int(leadResult_->loadLineTemplate().size()));
}

QPainterPath UIStaticLeadPreView::tracePath() const
{
    if (!canDraw())
        return {};
    return beat_.trace(leadResult_->loadLineTemplate(), startX(), middle_);
}

QList<double> UIStaticLeadPreView::tickXs() const
{
    if (!canDraw())
        return {};
    const double x0 = startX();
    QList<double> xs;
    // The P and QRS marks give four positions and each T mark is tested separately, so a drawable
    // lead has four to six ticks. With tStart 0 and tEnd 300 there are five.
    for (const qint64 index : {leadResult_->pStart(), leadResult_->pEnd(), leadResult_->qrsStart(), leadResult_->qrsEnd()})
        xs.append(beat_.x(x0, double(index)));
    // T marks of 0 stand for T waves the analysis did not find.
    for (const qint64 index : {leadResult_->tStart(), leadResult_->tEnd()})
        if (index > 0)
            xs.append(beat_.x(x0, double(index)));
    return xs;
}

void UIStaticLeadPreView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Tolvane::colorFromHEXString(QString::fromLatin1(kInkColor));
    painter.setPen(QPen(ink, 2 * scale_));
    // A tick reaches 10 points either side of the baseline, from 90 to 110 for a middle of 100,
    // whatever the scale. The trace is painted afterwards and so lies over the ticks.
    for (const double x : tickXs())
        painter.drawLine(QPointF(x, middle_ - kTickHalfHeight), QPointF(x, middle_ + kTickHalfHeight));
    painter.setPen(QPen(ink, 3 * scale_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tracePath());
}

} // namespace corvana
