/*
 * Draws a pressure marker as an I-beam and manages the box that opens beside it while the pointer
 * is on it. Enter and leave events go to the base class first and then to hoverBegan and
 * hoverEnded. The first hover makes the box and later ones reuse it, filling it anew from the
 * marker's current record each time.
 */
#include "app/monitor/UIBPResultView.h"

#include "app/monitor/UIBPResultDetailView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/records/BPResult.h"
#include "ecgtools/util/Tolvane.h"

#include <QPainter>
#include <QPainterPath>

namespace corvana {

namespace {

constexpr int kHideMillis = 300;
// Off the phase block's left edge when the bar stands in a pre-test block.
constexpr int kBlockInset = 3;

} // namespace

UIBPResultView::UIBPResultView(QWidget* parent, float scale)
    : ProgressMarker(Kind::BPResult, parent)
    , scale_(scale)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
}

UIBPResultView::~UIBPResultView()
{
    // The box is a child of the host or of the host's parent, not of this marker, so Qt would not
    // destroy it along with the marker. If that parent has already deleted it, the QPointer is
    // null and the delete does nothing.
    delete detailView_;
}

BPResult* UIBPResultView::bp() const
{
    return static_cast<BPResult*>(record());
}

UIBPResultDetailView* UIBPResultView::detailView() const
{
    return detailView_;
}

void UIBPResultView::setBp(BPResult* result)
{
    setRecord(result);
}

void UIBPResultView::hoverBegan()
{
    QWidget* host = parentWidget();
    if (!host)
        return;
    const bool onBar = qobject_cast<UIMainProgressView*>(host);
    // Qt clips a child to its parent, so for a marker inside a block the box goes one level up,
    // where it may extend past the block.
    QWidget* boxParent = onBar ? host : host->parentWidget();
    if (!boxParent)
        return;
    if (!detailView_) {
        detailView_ = new UIBPResultDetailView(QSizeF(kDetailWidth, kDetailHeight) * scale_, scale_, boxParent);
        detailView_->setMyBundle(bundle_);
        detailView_->setBpView(this);
    }
    detailView_->setBp(bp());
    // Both points are in boxParent's coordinates. On the bar, a marker at x 100 and 20 wide has
    // right() 119, so the box starts at 120. In a block at (200, 10), a marker with y 5 puts it at
    // (203, 15).
    const QPoint topLeft = onBar ? QPoint(geometry().right() + 1, y()) : QPoint(host->x() + kBlockInset, host->y() + y());
    detailView_->move(topLeft);
    detailView_->showBox();
}

void UIBPResultView::hoverEnded()
{
    if (detailView_)
        detailView_->hiddenAfter(kHideMillis);
}

void UIBPResultView::enterEvent(QEnterEvent* event)
{
    ProgressMarker::enterEvent(event);
    hoverBegan();
}

void UIBPResultView::leaveEvent(QEvent* event)
{
    ProgressMarker::leaveEvent(event);
    hoverEnded();
}

void UIBPResultView::paintEvent(QPaintEvent*)
{
    const qreal s = scale_;
    const qreal c = width() / 2.0;
    const qreal h = height();
    // Clockwise from the top left corner. At scale 1 and width 20 the centre is 10, so the flanges
    // run from 5 to 15, each 4 high, and the web from 8 to 12.
    QPainterPath beam;
    beam.moveTo(c - 5 * s, 0);
    for (const QPointF& p : {QPointF(c + 5 * s, 0), QPointF(c + 5 * s, 4 * s), QPointF(c + 2 * s, 4 * s),
                             QPointF(c + 2 * s, h - 4 * s), QPointF(c + 5 * s, h - 4 * s), QPointF(c + 5 * s, h),
                             QPointF(c - 5 * s, h), QPointF(c - 5 * s, h - 4 * s), QPointF(c - 2 * s, h - 4 * s),
                             QPointF(c - 2 * s, 4 * s), QPointF(c - 5 * s, 4 * s)})
        beam.lineTo(p);
    beam.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(beam, Tolvane::colorFromHEXString(QStringLiteral("5d79b7")));
}

} // namespace corvana
