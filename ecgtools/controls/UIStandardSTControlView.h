#pragma once

#include "ecgtools/controls/NSItemObject.h"

#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace corvana {

class UIStandardCheckBoxButton;
class UIStandardInputTextField;
class UIStandardLabel;
class UIStandardSelectButton;

// One row of an ST item: a check box that switches it on, its title, a lead pull-down and
// up to three numeric inputs with names and units (ST level, ST slope, change of ST).
// The style picks which inputs show and how they line up; hidden parts keep their frame.
// Main thread only.
class UIStandardSTControlView : public QWidget
{
    Q_OBJECT
public:
    UIStandardSTControlView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // 0 all three with names; 1 level and slope without names; 2 slope first, then level
    // and change with names; 3 level, slope, change with the change's name only.
    void setStyle(int64_t style);
    int64_t style() const { return m_style; }

    UIStandardCheckBoxButton* checkButton() const { return m_checkButton; }
    void setCheckButton(UIStandardCheckBoxButton* button) { m_checkButton = button; }
    UIStandardLabel* textLabel() const { return m_textLabel; }
    void setTextLabel(UIStandardLabel* label) { m_textLabel = label; }
    UIStandardSelectButton* leadSelectButton() const { return m_leadSelectButton; }
    void setLeadSelectButton(UIStandardSelectButton* button) { m_leadSelectButton = button; }
    UIStandardLabel* stNameLabel() const { return m_stNameLabel; }
    void setStNameLabel(UIStandardLabel* label) { m_stNameLabel = label; }
    UIStandardInputTextField* stInputField() const { return m_stInputField; }
    void setStInputField(UIStandardInputTextField* field) { m_stInputField = field; }
    UIStandardLabel* unitSTLabel() const { return m_unitSTLabel; }
    void setUnitSTLabel(UIStandardLabel* label) { m_unitSTLabel = label; }
    UIStandardLabel* slopeNameLabel() const { return m_slopeNameLabel; }
    void setSlopeNameLabel(UIStandardLabel* label) { m_slopeNameLabel = label; }
    UIStandardInputTextField* slopeInputField() const { return m_slopeInputField; }
    void setSlopeInputField(UIStandardInputTextField* field) { m_slopeInputField = field; }
    UIStandardLabel* unitSlopeLabel() const { return m_unitSlopeLabel; }
    void setUnitSlopeLabel(UIStandardLabel* label) { m_unitSlopeLabel = label; }
    UIStandardLabel* deltaSTNameLabel() const { return m_deltaSTNameLabel; }
    void setDeltaSTNameLabel(UIStandardLabel* label) { m_deltaSTNameLabel = label; }
    UIStandardInputTextField* deltaSTInputField() const { return m_deltaSTInputField; }
    void setDeltaSTInputField(UIStandardInputTextField* field) { m_deltaSTInputField = field; }
    UIStandardLabel* unitDeltaSTLabel() const { return m_unitDeltaSTLabel; }
    void setUnitDeltaSTLabel(UIStandardLabel* label) { m_unitDeltaSTLabel = label; }

    NSItemObjects leadSelectItems() const { return m_leadSelectItems; }
    float screenScale() const { return m_screenScale; }
    float space() const { return m_space; }

private:
    struct Placement
    {
        QWidget* part;
        qreal gapSpaces; // gap after the part in units of `space`
    };
    std::vector<Placement> placementsFor(int64_t style) const;
    std::vector<QWidget*> inputParts() const;
    UIStandardLabel* makeLabel(qreal& x, qreal width, qreal height, const QString& text, qreal gap);
    UIStandardInputTextField* makeField(qreal& x, qreal gap);

    float m_screenScale;
    float m_space;
    NSItemObjects m_leadSelectItems;
    int64_t m_style = 0;
    UIStandardCheckBoxButton* m_checkButton;
    UIStandardLabel* m_textLabel;
    UIStandardSelectButton* m_leadSelectButton;
    UIStandardLabel* m_stNameLabel;
    UIStandardInputTextField* m_stInputField;
    UIStandardLabel* m_unitSTLabel;
    UIStandardLabel* m_slopeNameLabel;
    UIStandardInputTextField* m_slopeInputField;
    UIStandardLabel* m_unitSlopeLabel;
    UIStandardLabel* m_deltaSTNameLabel;
    UIStandardInputTextField* m_deltaSTInputField;
    UIStandardLabel* m_unitDeltaSTLabel;
};

} // namespace corvana
