#include "ecgtools/controls/UIStandardSTControlView.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include <algorithm>

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;
constexpr qreal kSpace = 12;
constexpr int kLeadCount = 12;
const QRectF kCheckFrame(-20, -25, 90, 90);
const QRectF kTitleFrame(60, 0, 650, 40);
const QRectF kLeadFrame(750, 2, 160, 56);
constexpr qreal kFirstInputGap = 40;
constexpr qreal kFieldWidth = 160;
constexpr qreal kFieldHeight = 60;
constexpr qreal kStyleLeadGapSpaces = 4; // from the lead pull-down to the first input

QRectF scaled(const QRectF& r, qreal s)
{
    return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
}

} // namespace

UIStandardSTControlView::UIStandardSTControlView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , m_screenScale(scale)
    , m_space(static_cast<float>(kSpace * scale))
{
    setGeometry(widgetRect(frame));
    for (int lead = 0; lead < kLeadCount; ++lead)
        m_leadSelectItems.append(NSItemObject(Tolvane::leadName(lead), static_cast<float>(lead)));

    const qreal s = scale;
    m_checkButton = new UIStandardCheckBoxButton(scaled(kCheckFrame, s), scale, this);
    m_checkButton->setClipsToBounds(true);

    m_textLabel = new UIStandardLabel(scaled(kTitleFrame, s), 1.0f, this);
    m_textLabel->setFont(StandardFonts::thin(kTextSize * s));
    palette::setTextColor(m_textLabel, palette::hex(palette::kLabelText));
    m_textLabel->setText(QStringLiteral("Max ST"));

    m_leadSelectButton = new UIStandardSelectButton(scaled(kLeadFrame, s), scale, this);
    m_leadSelectButton->setStyle(1);
    m_leadSelectButton->setAvailableItems(m_leadSelectItems);
    m_leadSelectButton->setChangedHandler([this](const QString& text) {
        const auto it = std::find_if(m_leadSelectItems.begin(), m_leadSelectItems.end(),
                                     [&text](const NSItemObject& item) { return item.str() == text; });
        if (it != m_leadSelectItems.end())
            m_leadSelectButton->setInner(it->inner());
    });

    const qreal h = frame.height();
    qreal x = m_leadSelectButton->geometry().right() + 1 + kFirstInputGap * s;
    m_stNameLabel = makeLabel(x, 64 * s, h, QStringLiteral("ST="), 40 * s);
    m_stInputField = makeField(x, m_space);
    m_unitSTLabel = makeLabel(x, 60 * s, kFieldHeight * s, QStringLiteral("mm"), m_space);
    m_slopeNameLabel = makeLabel(x, 120 * s, h, QStringLiteral("Slope="), m_space);
    m_slopeInputField = makeField(x, m_space);
    m_unitSlopeLabel = makeLabel(x, 90 * s, kFieldHeight * s, QStringLiteral("mV/s"), m_space);
    m_deltaSTNameLabel = makeLabel(x, 140 * s, h, QStringLiteral("DeltaST="), m_space);
    m_deltaSTInputField = makeField(x, m_space);
    m_unitDeltaSTLabel = makeLabel(x, 130 * s, kFieldHeight * s, QStringLiteral("mm"), 0);
    // Owners give rows lower than the fields (the report's are 56 high).
    growToHold(this, m_stInputField);
}

UIStandardLabel* UIStandardSTControlView::makeLabel(qreal& x, qreal width, qreal height, const QString& text,
                                                    qreal gap)
{
    auto* label = new UIStandardLabel(QRectF(x, 0, width, height), m_screenScale, this);
    label->setText(text);
    x += width + gap;
    return label;
}

UIStandardInputTextField* UIStandardSTControlView::makeField(qreal& x, qreal gap)
{
    const qreal s = m_screenScale;
    auto* field = new UIStandardInputTextField(QRectF(x, 0, kFieldWidth * s, kFieldHeight * s), m_screenScale, this);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setStyle(1);
    x += kFieldWidth * s + gap;
    return field;
}

std::vector<QWidget*> UIStandardSTControlView::inputParts() const
{
    return {m_stNameLabel,    m_stInputField,     m_unitSTLabel,       m_slopeNameLabel,  m_slopeInputField,
            m_unitSlopeLabel, m_deltaSTNameLabel, m_deltaSTInputField, m_unitDeltaSTLabel};
}

std::vector<UIStandardSTControlView::Placement> UIStandardSTControlView::placementsFor(int64_t style) const
{
    switch (style) {
    case 0:
        return {{m_stNameLabel, 1},      {m_stInputField, 1},      {m_unitSTLabel, 4},
                {m_slopeNameLabel, 1},   {m_slopeInputField, 1},   {m_unitSlopeLabel, 4},
                {m_deltaSTNameLabel, 1}, {m_deltaSTInputField, 1}, {m_unitDeltaSTLabel, 0}};
    case 1:
        return {{m_stInputField, 1}, {m_unitSTLabel, 6}, {m_slopeInputField, 1}, {m_unitSlopeLabel, 0}};
    case 2:
        return {{m_slopeInputField, 1},  {m_unitSlopeLabel, 3.4},  {m_stNameLabel, 1},
                {m_stInputField, 1},     {m_unitSTLabel, 4},       {m_deltaSTNameLabel, 1},
                {m_deltaSTInputField, 1}, {m_unitDeltaSTLabel, 0}};
    case 3:
        return {{m_stInputField, 1},      {m_unitSTLabel, 6},       {m_slopeInputField, 1}, {m_unitSlopeLabel, 4},
                {m_deltaSTNameLabel, 1}, {m_deltaSTInputField, 1}, {m_unitDeltaSTLabel, 0}};
    default: return {};
    }
}

void UIStandardSTControlView::setStyle(int64_t style)
{
    m_style = style;
    if (style < 0 || style > 3)
        return;
    const std::vector<Placement> shown = placementsFor(style);
    for (QWidget* part : inputParts()) {
        const bool isShown = std::any_of(shown.begin(), shown.end(), [part](const Placement& p) { return p.part == part; });
        part->setVisible(isShown);
    }
    qreal x = m_leadSelectButton->geometry().right() + 1 + kStyleLeadGapSpaces * m_space;
    for (const Placement& p : shown) {
        p.part->move(qRound(x), p.part->y());
        x += p.part->width() + p.gapSpaces * m_space;
    }
}

} // namespace corvana
