/*
 * Shows three leads side by side, chosen as a group from a pull-down. A choice runs through
 * changeToGroup, which looks up the group's leads, hands each cell its lead's data and then fits
 * one common scale and zero line to all three. A group number is at the same time the position in
 * the pull-down's list: the fixed walls come first and the user's groups follow. New levels and
 * slopes are only stored, and new templates trigger the refill, so templates have to be set last
 * for one moment's values to appear together.
 */
#include "app/stview/UISTExtCustomLeadsView.h"

#include "app/settings/UISettingsCustomWallView.h"
#include "app/stview/STDisplaySettings.h"
#include "app/stview/STPaper.h"
#include "app/stview/STRestingReference.h"
#include "app/stview/STScaleText.h"
#include "app/stview/STTraceFit.h"
#include "app/stview/STViewLog.h"
#include "app/stview/UISTTemplateCellView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardTextLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace corvana {

namespace {

UISTExtCustomLeadsView* g_shared = nullptr;

// Indexed by group number, so the order must match STGroupName and kInferior.
constexpr UISTExtCustomLeadsView::Group kWalls[] = {
    {{8, 9, 10}}, // Anterior: V3, V4, V5
    {{0, 4, 10}}, // Lateral: I, aVL, V5
    {{1, 2, 5}},  // Inferior: II, III, aVF
};

} // namespace

UISTExtCustomLeadsView::UISTExtCustomLeadsView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , pixPermm_(15 * scale)
    , space_(30 * scale)
{
    g_shared = this;
    setGeometry(frame.toAlignedRect());
    STPaper::makeCard(this, 16 * scale);
    const float w = float(frame.width());
    const float h = float(frame.height());
    const QRectF grid(space_, space_, w - 2 * space_, h - 2 * space_);
    bgView_ = STPaper::make(this, grid, pixPermm_);
    const QRectF backdrop(w - 296 * scale - space_, space_ - 15 * scale, 318 * scale, 116 * scale);
    // The cells begin below the pull-down's plate, so the right cell's texts stay clear of it;
    // their bottom stays where the grid leaves room for it.
    const qreal cellsTop = std::max<qreal>(110 * scale, backdrop.bottom());
    // The cells' bottom does not depend on cellsTop, which cancels out. At scale 1 the plate ends
    // at 131, so the cells begin there; with a frame 600 high they are 429 high and end at 560,
    // just above the grid's end at 570.
    const QSizeF cellSize(grid.width() / 3, 110 * scale + grid.height() - 3 * space_ - cellsTop);
    std::array<UISTTemplateCellView*, 3> made{};
    for (std::size_t k = 0; k < made.size(); ++k) {
        made[k] = new UISTTemplateCellView(QRectF(QPointF(space_ + float(k) * cellSize.width(), cellsTop), cellSize),
                                           scale, this);
        made[k]->setPixPermm(pixPermm_);
        made[k]->setSpeedX(25);
        made[k]->setRateY(10);
    }
    cellA_ = made[0];
    cellB_ = made[1];
    cellC_ = made[2];
    // On the paper above the cells, left of the pull-down: the gain the three cells share.
    const QFont captionFont = StandardFonts::regular(26 * scale);
    // A font whose line is taller than 34 * scale gets a taller label, so the caption is not cut.
    const qreal captionHeight = std::max<qreal>(34 * scale, QFontMetrics(captionFont).height());
    // The caption is centred in the height between the grid's top and the cells, and ends one
    // space_ before the pull-down's plate.
    const QRectF caption(2 * space_, (space_ + cellsTop - captionHeight) / 2, backdrop.left() - 3 * space_,
                         captionHeight);
    speed_rateLabel_ = makeStandardTextLabel(this, caption, "294559", STScaleText::of(25, STTraceFit::kUsualRateY),
                                             Qt::AlignLeft | Qt::AlignVCenter, captionFont);
    STPaper::makeSelectorBackdrop(this, backdrop);
    leadSelectButton_ =
        new UIStandardSelectButton(QRectF(w - 282 * scale - space_, space_, 282 * scale, 80 * scale), scale, this);
    // The title must be there before reloadItems below, which finds the chosen group by it. As
    // "Inferior" is found at its old place, that first call leaves the cells untouched.
    leadSelectButton_->setTitle(STGroupName(kInferior));
    leadSelectButton_->setInner(kInferior);
    leadSelectButton_->setChangedHandler([this](const QString&) { changeToGroup(int64_t(leadSelectButton_->inner())); });
    // With this as the context object, Qt drops the connection when the view is destroyed.
    connect(STDisplaySettings::customWallSection(), &UISettingsCustomWallView::customWallsChanged, this,
            [this] { reloadItems(); });
    reloadItems();
}

UISTExtCustomLeadsView::~UISTExtCustomLeadsView()
{
    // A view made later may have taken the place already and must stay registered.
    if (g_shared == this)
        g_shared = nullptr;
}

UISTExtCustomLeadsView* UISTExtCustomLeadsView::shared()
{
    return g_shared;
}

QString UISTExtCustomLeadsView::STGroupName(int64_t group)
{
    switch (group) {
    case 0: return QStringLiteral("Anterior");
    case 1: return QStringLiteral("Lateral");
    case 2: return QStringLiteral("Inferior");
    default: return QStringLiteral("Custom");
    }
}

void UISTExtCustomLeadsView::reloadItems()
{
    NSItemObjects items;
    for (int group = 0; group < kFirstCustom; ++group)
        items.append(NSItemObject(STGroupName(group), float(group)));
    customWallsArray_ = STDisplaySettings::customWalls();
    // A missing wall still gets an entry, with an empty name, so that positions in the list and in
    // customWallsArray_ stay in step: item 4 belongs to wall 1.
    for (const auto& wall : customWallsArray_)
        items.append(NSItemObject(wall ? wall->name() : QString(), float(items.size())));
    leadSelectButton_->setAvailableItems(items);
    // The walls may have moved: the chosen group is found again by its name, so that the title
    // and the cells keep showing the same group.
    const std::optional<int64_t> found = groupNamed(leadSelectButton_->title());
    // If the chosen name is gone, the view falls back to Inferior, which is in the list whatever
    // the settings hold.
    const int64_t group = found.value_or(kInferior);
    leadSelectButton_->setTitle(items[group].str());
    leadSelectButton_->setInner(float(group));
    // A group that has moved, say from 3 to 4, needs its new number in currentGroup_, and one that
    // has vanished needs other leads in the cells.
    if (group != currentGroup_ || !found)
        changeToGroup(group);
}

std::optional<int64_t> UISTExtCustomLeadsView::groupNamed(const QString& name) const
{
    // This works on the renewed list, so the items must have been set before the call.
    const NSItemObjects items = leadSelectButton_->availableItems();
    // Of two groups with one name, the one still at the old place wins.
    if (currentGroup_ >= 0 && currentGroup_ < items.size() && items[currentGroup_].str() == name)
        return currentGroup_;
    const auto match = std::find_if(items.begin(), items.end(), [&](const NSItemObject& item) { return item.str() == name; });
    if (match == items.end())
        return std::nullopt;
    return int64_t(match - items.begin());
}

std::optional<UISTExtCustomLeadsView::Group> UISTExtCustomLeadsView::groupLeads(int64_t group) const
{
    if (group >= 0 && group < kFirstCustom)
        return kWalls[group];
    // Group 3 is wall 0 and group 4 is wall 1. A negative group gives a negative position and is
    // turned away by the next test.
    const int64_t position = group - kFirstCustom;
    if (position < 0 || position >= customWallsArray_.size() || !customWallsArray_[position])
        return std::nullopt;
    const NSCustomWallObject& wall = *customWallsArray_[position];
    // The groups are edited by the user and kept in the settings file.
    for (int64_t lead : {wall.lead1(), wall.lead2(), wall.lead3()}) {
        if (!STLists::isLead(lead)) {
            qCWarning(lcSTView, "UISTExtCustomLeadsView: group \"%s\" names lead %lld; not shown.",
                      qUtf8Printable(wall.name()), static_cast<long long>(lead));
            return std::nullopt;
        }
    }
    return Group{{int(wall.lead1()), int(wall.lead2()), int(wall.lead3())}};
}

void UISTExtCustomLeadsView::changeToGroup(int64_t group)
{
    currentGroup_ = group;
    const std::optional<Group> leads = groupLeads(group);
    if (!leads)
        return;
    const auto shownCells = cells();
    for (std::size_t k = 0; k < shownCells.size(); ++k)
        setTarget(shownCells[k], leads->shown[k]);
    // The fit reads the traces of all three cells, so it can only follow once each has its new
    // target.
    fitTraces();
}

// Tall R waves ran through the texts and deep S waves were cut at the cell's bottom: the traces
// now keep to the band below the texts, at half the scale (or less) when they need it, and the
// caption says the scale, so that an ST depression is not read at half its depth.
void UISTExtCustomLeadsView::fitTraces()
{
    STTraceFit fit;
    // A cell without a range has nothing to draw and does not influence the common scale.
    for (const UISTTemplateCellView* cell : cells())
        if (const auto range = cell->drawnRange())
            fit.add(*range);
    // The three cells are made with the same size, so the band of the first one serves for all.
    const QRectF band = cellA_->traceBand();
    const float markHalf = UISTTemplateCellView::kMarkHalfLengthMm;
    const float rateY = fit.rateY(pixPermm_, float(band.height()), markHalf);
    // The zero line depends on the scale just chosen, so the two steps cannot be swapped.
    const float middle = fit.middle(rateY, pixPermm_, float(band.top()), float(band.height()), markHalf);
    for (UISTTemplateCellView* cell : cells()) {
        cell->setRateY(rateY);
        cell->setMiddle(middle);
    }
    // The caption names the rate that was actually fitted; the speed can be read from any cell, as
    // all were given the same one.
    speed_rateLabel_->setText(STScaleText::of(cellA_->speedX(), rateY));
}

void UISTExtCustomLeadsView::setTarget(UISTTemplateCellView* cell, int lead)
{
    // The resting rate and template come from the current test on each call, so a test set in the
    // meantime takes effect here.
    const STRestingReference reference = STRestingReference::fromTest(currentStressTest_);
    cell->setLeadName(Tolvane::leadName(lead));
    cell->setRateECG(reference.rate());
    cell->setStaticTemplatesArray(reference.templateOf(lead));
    cell->setPosZ(posZ_);
    cell->setPosJ(posJ_);
    cell->setPosJms(posJms_);
    // A list that is still empty or was refused gives zero or an empty template, so nothing
    // remains in the cell from the lead it showed before.
    cell->setShowingSTuv(STLists::entry(showingSTuvsArray_, lead).value_or(0));
    cell->setShowingSTslope(STLists::entry(showingSTslopesArray_, lead).value_or(0.0f));
    cell->setShowingTemplatesArray(STLists::entry(showingTemplatesArray_, lead).value_or(STTemplate()));
}

void UISTExtCustomLeadsView::setShowingTemplatesArray(const STTemplates& templates)
{
    showingTemplatesArray_ = STLists::twelveOrNone(templates, "UISTExtCustomLeadsView");
    // Calling changeToGroup with the unchanged group refills the cells and fits the scale anew, as
    // taller traces may need a smaller one.
    changeToGroup(currentGroup_);
}

void UISTExtCustomLeadsView::setShowingSTuvsArray(const STLevels& levels)
{
    showingSTuvsArray_ = STLists::twelveOrNone(levels, "UISTExtCustomLeadsView");
}

void UISTExtCustomLeadsView::setShowingSTslopesArray(const STSlopes& slopes)
{
    showingSTslopesArray_ = STLists::twelveOrNone(slopes, "UISTExtCustomLeadsView");
}

void UISTExtCustomLeadsView::setCurrentStressTest(StressTest* test)
{
    currentStressTest_ = test;
    // The cells get the new rate at once; the resting templates follow with the next setTarget.
    const float rate = STRestingReference::fromTest(test).rate();
    for (UISTTemplateCellView* cell : cells())
        cell->setRateECG(rate);
}

void UISTExtCustomLeadsView::setPixPermm(float pixPermm)
{
    pixPermm_ = pixPermm;
    // Paper and cells must share one value, or a millimetre of trace would no longer match a
    // millimetre of grid.
    bgView_->setPixPermm(pixPermm);
    for (UISTTemplateCellView* cell : cells())
        cell->setPixPermm(pixPermm);
}

} // namespace corvana
