/*
 * Fills one ST row of the summary form from an STStressResult and writes edits back to it.
 * setStResult() formats the result in the unit given at construction, and save() formats the
 * result again the same way, so a field that differs was edited. The tick takes a shorter path:
 * the handler set in the constructor writes it as soon as it changes. The row deletes nothing, so
 * the result has to outlive its stay in the row.
 */
#include "app/report/UIReportBriefSTControlView.h"

#include "app/records/STStressResult.h"
#include "app/settings/UnitFormatter.h"

#include <algorithm>
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/LeadingNumber.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

UIReportBriefSTControlView::UIReportBriefSTControlView(const QRectF& frame, float scale, uint32_t stUnit,
                                                       QWidget* parent)
    : UIStandardSTControlView(frame, scale, parent)
    , stUnit_(stUnit)
{
    unitSTLabel()->setText(UnitFormatter::stUnitString(stUnit));
    unitDeltaSTLabel()->setText(UnitFormatter::stUnitString(stUnit));
    unitSlopeLabel()->setText(UnitFormatter::stSlopeUnitString(stUnit));
    // These units are longer than the base view's: each label is as wide as its text.
    for (QLabel* unit : {unitSTLabel(), unitDeltaSTLabel(), unitSlopeLabel()})
        unit->resize(std::max(unit->width(), unit->fontMetrics().horizontalAdvance(unit->text()) + 2), unit->height());
    // The handler looks up result_ each time the tick changes, so one handler serves every result
    // shown later and does nothing while the row is empty.
    checkButton()->setChangedHandler([this](bool selected) {
        if (result_)
            result_->print = selected;
    });
}

void UIReportBriefSTControlView::setStResult(STStressResult* result)
{
    // Set before the fields are filled, so a tick change reported meanwhile lands in the new
    // result, not in the one shown before.
    result_ = result;
    // With null the fields keep their old texts; save() returns early then, so they reach no
    // result.
    if (!result)
        return;
    textLabel()->setText(result->nameDescription() + QLatin1Char(':'));
    checkButton()->setSelected(result->print());
    leadSelectButton()->setTitle(Tolvane::leadName(result->lead()));
    // The lead number is held as the button's inner float; save() turns it back into an integer.
    leadSelectButton()->setInner(float(result->lead()));
    stInputField()->setText(UnitFormatter::stValueText(result->st(), stUnit_));
    slopeInputField()->setText(UnitFormatter::stSlopeValueText(result->slope(), stUnit_));
    deltaSTInputField()->setText(UnitFormatter::stValueText(result->deltast(), stUnit_));
}

void UIReportBriefSTControlView::save()
{
    if (!result_)
        return;
    result_->print = checkButton()->isSelected();
    // Only edited values are taken: one shown rounded stays as measured.
    if (const QString slope = slopeInputField()->text();
        slope != UnitFormatter::stSlopeValueText(result_->slope(), stUnit_))
        result_->slope = UnitFormatter::stSlopeFromInput(float(LeadingNumber::of(slope)), stUnit_);
    if (const QString deltaST = deltaSTInputField()->text();
        deltaST != UnitFormatter::stValueText(result_->deltast(), stUnit_))
        result_->deltast = UnitFormatter::stValueFromInput(float(LeadingNumber::of(deltaST)), stUnit_);
    if (const QString st = stInputField()->text(); st != UnitFormatter::stValueText(result_->st(), stUnit_))
        result_->st = UnitFormatter::stValueFromInput(float(LeadingNumber::of(st)), stUnit_);
    result_->lead = qint64(leadSelectButton()->inner());
}

bool UIReportBriefSTControlView::resignFirstResponder()
{
    stInputField()->clearFocus();
    slopeInputField()->clearFocus();
    deltaSTInputField()->clearFocus();
    leadSelectButton()->clearFocus();
    clearFocus();
    return true;
}

} // namespace corvana
