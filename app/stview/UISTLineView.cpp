/*
 * Collects the ST levels of twelve leads in millivolts and shows them either as coloured cells it
 * paints itself or as one lead's bars in a child view, for which it paints only the axis and zero
 * line. Both views work on the same shared value lists. Levels come in a second at a time through
 * appendSTData() or as a whole through showExistSTResult(), and setCurrentLead() switches the
 * mode. Call setZeroSTstart() before setZeroSTValueStart(), which adds the start held at that
 * moment.
 */
#include "app/stview/UISTLineView.h"

#include "app/settings/zkStressTestGlobal.h"
#include "app/stview/STViewLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPainter>

namespace corvana {

namespace {

constexpr float kOneLeadHeight = 174;
constexpr float kAllLeadsHeight = 94;
constexpr int kAxisLabels = 5;

} // namespace

UISTLineView::UISTLineView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , stValuesArray_(std::make_shared<UISTSingleLineView::LeadValues>(STLists::kLeads))
{
    setGeometry(widgetRect(frame));
    setAttribute(Qt::WA_TranslucentBackground);
    refreshPix();
    singleView_ = new UISTSingleLineView(QRectF(0, 0, frame.width(), frame.height()), scale, this);
    singleView_->setStValuesArray(stValuesArray_);
    singleView_->setCurrentLead(int(currentLead_));
    stNameLabel_ = new QLabel(QStringLiteral("ST (%1)").arg(Tolvane::leadName(currentLead_)), this);
    stNameLabel_->setGeometry(widgetRect(QRectF(0, 10, 100, 24 * scale)));
    stNameLabel_->setFont(StandardFonts::medium(22 * scale));
}

// Must run again whenever the height or the ST range changes. With the default range of -0.5 to
// 0.5 mV, a height of 174 gives 174 points per mV.
void UISTLineView::refreshPix()
{
    middle_ = float(height()) / 2;
    pixPerST_ = float(height()) / (maxST_ - minST_);
}

void UISTLineView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refreshPix();
}

void UISTLineView::setMinST(float minST)
{
    minST_ = minST;
    refreshPix();
}

void UISTLineView::setMaxST(float maxST)
{
    maxST_ = maxST;
    refreshPix();
}

void UISTLineView::setWidthPerSecond(float widthPerSecond)
{
    widthPerSecond_ = widthPerSecond;
    singleView_->setWidthPerSecond(widthPerSecond);
    update();
}

void UISTLineView::setZeroSTstart(float zeroSTstart)
{
    zeroSTstart_ = zeroSTstart;
    stNameLabel_->move(qRound(zeroSTstart + 1), stNameLabel_->y());
}

void UISTLineView::setCurrentLead(int64_t lead)
{
    if (lead != STLists::kAllLeads && !STLists::isLead(lead)) {
        qCWarning(lcSTView, "UISTLineView: lead %lld is no lead.", static_cast<long long>(lead));
        return;
    }
    currentLead_ = lead;
    const bool all = lead == STLists::kAllLeads;
    singleView_->setVisible(!all);
    if (!all)
        singleView_->setCurrentLead(int(lead));
    const QRectF old = geometry();
    const qreal newHeight = (all ? kAllLeadsHeight : kOneLeadHeight) * scale_;
    // Resizes about the old centre: at scale 1 a strip with top 100 and height 174 has its centre
    // at 187, so the all-leads height of 94 puts the top at 140. The resize event then brings the
    // scale up to date.
    setGeometry(widgetRect(QRectF(old.x(), old.center().y() - newHeight / 2, old.width(), newHeight)));
    stNameLabel_->setText(QStringLiteral("ST (%1)").arg(Tolvane::leadName(lead)));
}

void UISTLineView::placeBars()
{
    singleView_->setGeometry(widgetRect(QRectF(zeroSTValueStart_, 0, width() - zeroSTValueStart_, height())));
}

void UISTLineView::appendSTData(const STLevels& levels)
{
    const STLevels checked = STLists::twelveOrNone(levels, "UISTLineView");
    for (int lead = 0; lead < checked.size(); ++lead)
        (*stValuesArray_)[lead].append(float(checked[lead]) / 1000.0f);
    // 0 means that no column has been drawn yet, so the first one begins at the value start.
    if (drawedX_ == 0)
        drawedX_ = zeroSTValueStart_;
    // Repaints just the new column, rounded outwards to whole pixels so that fractional widths are
    // not cut: from a start of 60 and a width of 2, the calls cover 60 to 62, then 62 to 64.
    update(QRectF(drawedX_, 0, widthPerSecond_, height()).toAlignedRect());
    drawedX_ += widthPerSecond_;
    if (currentLead_ != STLists::kAllLeads) {
        placeBars();
        singleView_->refreshST();
    }
}

// Replaces the whole history. The new lists are written into the shared object instead of a new
// one, so the pointer handed to the bar view in the constructor stays valid.
void UISTLineView::showExistSTResult(const QList<QList<float>>& series)
{
    const QList<QList<float>> checked = STLists::twelveOrNone(series, "UISTLineView");
    UISTSingleLineView::LeadValues values(STLists::kLeads);
    for (int lead = 0; lead < checked.size(); ++lead) {
        for (float uv : checked[lead])
            values[lead].append(uv / 1000.0f);
    }
    *stValuesArray_ = values;
    update();
    placeBars();
    singleView_->setWidthPerSecond(widthPerSecond_);
    singleView_->removeAllCellView();
    if (currentLead_ != STLists::kAllLeads)
        singleView_->refreshST();
}

// With a height of 96, a value start of 60 and a width of 4, second 3 of lead 2 gives x 72, y 17
// and a cell 4 by 8.
QRectF UISTLineView::columnCell(int second, int lead) const
{
    const float cellHeight = float(height()) / STLists::kLeads;
    return QRectF(zeroSTValueStart_ + float(second) * widthPerSecond_, float(lead) * cellHeight + 1, widthPerSecond_,
                  cellHeight);
}

QString UISTLineView::axisText(int k)
{
    return QString::number(0.4 - 0.2 * k, 'f', 1);
}

void UISTLineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (currentLead_ != STLists::kAllLeads) {
        painter.setPen(QPen(QColor::fromRgbF(0.39f, 0.73f, 0.72f), 1 * scale_));
        painter.drawLine(QPointF(zeroSTstart_, height() / 2.0), QPointF(width() - zeroSTstart_, height() / 2.0));
        painter.drawLine(QPointF(zeroSTstart_ + scale_, 0), QPointF(zeroSTstart_ + scale_, height()));
        painter.setFont(StandardFonts::regular(14 * scale_));
        painter.setPen(zkStressTestGlobal::defaultGlobal().xOryColor());
        for (int k = 0; k < kAxisLabels; ++k) {
            // Label k stands for 0.4 - 0.2k mV, which lies 0.1 + 0.2k mV below a top of 0.5, the
            // default maximum. At 174 points per mV, k = 2 falls at 87, on the zero line; the 10 *
            // scale_ centres the box there.
            const QRectF box(0, (0.1 + 0.2 * k) * pixPerST_ - 10 * scale_, zeroSTstart_ - 5, 20 * scale_);
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, axisText(k));
        }
        return;
    }
    // Without a width the columns would never reach the right edge, which is what ends the loop
    // below early.
    if (widthPerSecond_ <= 0)
        return;
    const QList<float>& firstLead = stValuesArray_->first();
    for (int second = 0; second < firstLead.size(); ++second) {
        if (zeroSTValueStart_ + float(second) * widthPerSecond_ >= float(width()))
            break;
        for (int lead = 0; lead < STLists::kLeads; ++lead) {
            const QList<float>& values = (*stValuesArray_)[lead];
            // The first lead sets the number of columns, but a given series may have shorter lists
            // for other leads.
            if (second < values.size())
                painter.fillRect(columnCell(second, lead), zkStressTestGlobal::stColor(values[second]));
        }
    }
}

} // namespace corvana
