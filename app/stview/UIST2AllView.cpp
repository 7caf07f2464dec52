/*
 * Lays out twelve lead bands with a colour bar, tick labels and a title, and passes ST data and
 * time geometry on to them. The geometry setters store their value in the STStripTime members and
 * update the children; the data methods check their list through STLists and hand lead k's part to
 * band k. The view itself keeps no ST values.
 */
#include "app/stview/UIST2AllView.h"

#include "app/stview/STColorScale.h"
#include "app/stview/STStripScale.h"
#include "app/stview/STViewLog.h"
#include "app/stview/UISTLeadInAllView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardTextLabel.h"

#include <QLabel>

namespace corvana {

namespace {

constexpr const char* kWho = "UIST2AllView";

} // namespace

UIST2AllView::UIST2AllView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    setGeometry(widgetRect(frame));
    paintBackground(this);
    const float w = float(frame.width());
    // Bands are 6 high at a pitch of 8: at scale 1 lead 0 starts at 58 and lead 11 at 146, ending
    // at 152, where the colour bar ends too.
    for (int lead = 0; lead < STLists::kLeads; ++lead)
        leadsArray_.append(new UISTLeadInAllView(QRectF(0, (58 + 8 * lead) * scale, w, 6 * scale), this));
    nameLabel_ = makeStandardTextLabel(this, QRectF(20 * scale, 18 * scale, 200, 36 * scale), "294559",
                                       QStringLiteral("ST (all)"), Qt::AlignLeft | Qt::AlignVCenter,
                                       StandardFonts::semiBold(30 * scale));
    unitImageView_ = new QLabel(this);
    unitImageView_->setGeometry(widgetRect(QRectF(0, 58 * scale, 6 * scale, 94 * scale)));
    unitImageView_->setScaledContents(true);
    unitImageView_->setPixmap(QPixmap::fromImage(STColorScale::image(1, 256)));
    unitLabel_ = makeStandardTextLabel(this, QRectF(0, 30 * scale, 50 * scale, 20 * scale), "606972", {},
                                       Qt::AlignCenter, StandardFonts::regular(16 * scale));
    // Comes last because it uses the unit label and the colour bar's geometry.
    reloadUnitSettings();
}

void UIST2AllView::setZeroSTstart(float zeroSTstart)
{
    zeroSTstart_ = zeroSTstart;
    // For a start of 100 at scale 1, the bar, 6 wide, goes to x 92 and ends 2 short of the plot.
    unitImageView_->move(qRound(zeroSTstart - float(unitImageView_->width()) - 2 * scale_), unitImageView_->y());
    nameLabel_->move(qRound(zeroSTstart), nameLabel_->y());
    for (UISTLeadInAllView* band : leadsArray_)
        band->setGeometry(qRound(zeroSTstart), band->y(), qRound(float(width()) - zeroSTstart), band->height());
    STStripScale::place(labelsArray_, zeroSTstart, 14 * scale_);
}

void UIST2AllView::setZeroRunningStart(float zeroRunningStart)
{
    zeroRunningStart_ = zeroRunningStart;
    for (UISTLeadInAllView* band : leadsArray_)
        band->setZeroRunningStart(zeroRunningStart);
}

void UIST2AllView::setWidthPerSecond(float widthPerSecond)
{
    widthPerSecond_ = widthPerSecond;
    for (UISTLeadInAllView* band : leadsArray_)
        band->setWidthPerSecond(widthPerSecond);
}

void UIST2AllView::reloadUnitSettings()
{
    // The bar's geometry is the tick reference, so ticks 5 and -5 are centred on its top and
    // bottom edges.
    STStripScale::reload(this, labelsArray_, unitLabel_, unitImageView_->geometry(), false, scale_);
}

void UIST2AllView::appendSTData(const STLevels& levels)
{
    const STLevels checked = STLists::twelveOrNone(levels, kWho);
    // The loop runs over the checked list, so an empty one appends nothing to any band.
    for (int lead = 0; lead < checked.size(); ++lead)
        leadsArray_[lead]->appendST(checked[lead]);
}

void UIST2AllView::showExistSTResult(const QList<QList<float>>& series)
{
    const QList<QList<float>> checked = STLists::twelveOrNone(series, kWho);
    // Runs over all twelve bands whatever the list holds; a band without an entry is given an
    // empty series.
    for (int lead = 0; lead < STLists::kLeads; ++lead)
        leadsArray_[lead]->setStsArray(STLists::entry(checked, lead).value_or(QList<float>()));
}

void UIST2AllView::showPretestSTResult(const QList<QList<float>>& series)
{
    const QList<QList<float>> checked = STLists::twelveOrNone(series, kWho);
    for (int lead = 0; lead < STLists::kLeads; ++lead)
        leadsArray_[lead]->setPretestSTsArray(STLists::entry(checked, lead).value_or(QList<float>()));
}

} // namespace corvana
