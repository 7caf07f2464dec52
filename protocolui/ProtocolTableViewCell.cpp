#include "protocolui/ProtocolTableViewCell.h"

#include "libs/stagora/ProtocolRules.h"
#include "protocolui/EditorColors.h"
#include "protocolui/EditorNotifications.h"
#include "protocolui/EditorStyle.h"
#include "protocolui/LanguageManager.h"
#include "protocolui/ProTableHeaderView.h"
#include "protocolui/ProtocolEditorState.h"
#include "protocolui/StageText.h"
#include "protocolui/UIECGInputTextField.h"

#include <QFrame>
#include <QMouseEvent>

namespace corvana {

namespace {

constexpr float kMilesPerKm = 0.6213712f;
constexpr qreal kFontSize = 34;
// Widths grow by half a point so that neighbouring borders overlap.
constexpr qreal kOverlap = 0.5;
constexpr const char* kPhaseNames[] = {"stage_Rest", "stage_Breath", "stage_Warmup"};
const QColor kReadOnlyText = QColor(128, 128, 128);
const QColor kSelectedBorder = QColor::fromRgbF(0.31f, 0.78f, 0.78f);
constexpr int kSelectedBorderWidth = 2;

std::shared_ptr<ZKStressProtocolElement> placeholder()
{
    auto element = std::make_shared<ZKStressProtocolElement>();
    element->saving = -1;
    return element;
}

} // namespace

ProtocolTableViewCell::ProtocolTableViewCell(QWidget* parent)
    : QWidget(parent)
    , m_element(placeholder())
    , m_selectionFrame(new QFrame(this))
{
    // The selected look lies over the fields.
    m_selectionFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selectionFrame->setStyleSheet(
        QStringLiteral("QFrame { border: %1px solid %2; background: transparent; }")
            .arg(kSelectedBorderWidth)
            .arg(kSelectedBorder.name()));
    m_selectionFrame->hide();
    connect(&EditorNotifications::center(), &EditorNotifications::resignFirstResponder, this,
            &ProtocolTableViewCell::textFieldResignFirstResponder);
}

void ProtocolTableViewCell::setElement(std::shared_ptr<ZKStressProtocolElement> element)
{
    m_element = element ? std::move(element) : placeholder();
    removeFields();
    buildFields();
}

void ProtocolTableViewCell::removeFields()
{
    for (UIECGInputTextField* field : std::as_const(m_texts)) {
        // A field being edited has written its text by now; what the old record had no longer counts.
        field->setEcgTextFieldDelegate(nullptr);
        delete field;
    }
    m_texts.clear();
}

void ProtocolTableViewCell::fillValues()
{
    const ZKStressProtocolElement& e = *m_element;
    const int wide = e.stage == 0 ? e.saving : e.toTarget;
    if (isTreadmill()) {
        const float speed = ProtocolEditorState::isMile() ? e.kmh_or_w * kMilesPerKm : e.kmh_or_w;
        m_values = {QString::number(m_num),  QString::number(e.second), QString::asprintf("%.1f", double(speed)),
                    StageText::shortestFloat(e.grade)};
    } else {
        m_values = {QString::number(m_num), QString::number(e.second), StageText::shortestFloat(e.kmh_or_w)};
    }
    m_values << QString::number(wide) << QString::number(e.BPFirst) << QString::number(e.BPRepeat)
             << QString::number(e.PrintFirst) << QString::number(e.PrintRepeat);
    if (m_style == ListStyle::pretest && m_num >= 1 && m_num <= qint64(std::size(kPhaseNames)))
        m_values[0] = localized(kPhaseNames[m_num - 1]);
}

UIECGInputTextField::ECGInputType ProtocolTableViewCell::inputTypeOf(int column, const QString& text)
{
    using Type = UIECGInputTextField::ECGInputType;
    // The number or phase name is no value to type.
    if (column == 0)
        return Type::none;
    return text.contains(QLatin1Char(':')) ? Type::time : Type::value;
}

bool ProtocolTableViewCell::isTimeColumn(int column) const
{
    return column == 1 || column >= wideColumn();
}

void ProtocolTableViewCell::buildFields()
{
    fillValues();
    const qreal unit = m_cellWidth / (isTreadmill() ? ProTableHeaderView::kTreadmillUnits
                                                               : ProTableHeaderView::kErgometerUnits);
    qreal x = 0;
    for (int column = 0; column < m_values.size(); ++column) {
        const QString text =
            isTimeColumn(column) ? StageText::secondsToTimeText(m_values[column]) : m_values[column];
        const qreal w = column == wideColumn() ? 2 * unit : unit;
        auto* field = new UIECGInputTextField(QRectF(x, 0, w + kOverlap, m_cellHeight), this);
        field->setInputType(inputTypeOf(column, text));
        field->setText(text);
        field->setAlignment(Qt::AlignCenter);
        field->setFont(EditorStyle::systemFont(kFontSize));
        EditorStyle::setTextColor(field, EditorColors::color(EditorColors::ControlText));
        m_texts.append(field);
        applyEditability(field, column);
        if (column == 0)
            field->setUserInteractionEnabled(false);
        // Last: what the row itself writes into its fields is no edit.
        field->setEcgTextFieldDelegate(this);
        field->show();
        x += w;
    }
    refreshValidity();
    m_selectionFrame->raise();
}

bool ProtocolTableViewCell::isEditable(int column) const
{
    const bool treadmill = isTreadmill();
    if (m_style == ListStyle::pretest) {
        // Rest and deep breathing have no load; no pre-test phase repeats its blood pressure or print.
        const bool load = column == 2 || (treadmill && column == 3);
        if ((m_num == 1 || m_num == 2) && load)
            return false;
        if (treadmill ? (column == 6 || column == 8) : (column == 5 || column == 7))
            return false;
    }
    if (m_style == ListStyle::editDefaultStress || m_style == ListStyle::editDefaultRecovery) {
        // A built-in protocol keeps its durations and loads.
        if (column == 1 || column == 2 || (treadmill && column == 3))
            return false;
    }
    return true;
}

void ProtocolTableViewCell::applyEditability(UIECGInputTextField* field, int column)
{
    const bool automatic = column == 2 && m_isAuto;
    if (automatic)
        field->setText(QStringLiteral("Auto"));
    if (automatic || !isEditable(column)) {
        field->setUserInteractionEnabled(false);
        EditorStyle::setTextColor(field, kReadOnlyText);
    }
}

void ProtocolTableViewCell::ecgTextFieldDidChange(UIECGInputTextField* field, bool textChanged)
{
    if (m_textFieldChange)
        m_textFieldChange();
    setSelected(false);
    UIECGInputTextField::setProtocolEdited(true);
    // A caret that only moved writes nothing back: the shown text may be rounded (5.47 shows 5.5).
    const int column = int(m_texts.indexOf(field));
    if (textChanged && column >= 0)
        updateElement(field->text(), column);
}

float ProtocolTableViewCell::typedLoad(float value, int column) const
{
    // A speed typed in miles per hour is kept in km/h like every other speed.
    return column == 2 && isTreadmill() && ProtocolEditorState::isMile() ? value / kMilesPerKm : value;
}

void ProtocolTableViewCell::updateElement(const QString& text, int column)
{
    ZKStressProtocolElement& e = *m_element;
    const int n = int(m_values.size());
    const int seconds = StageText::timeTextToSeconds(text);
    const float load = typedLoad(StageText::readFloat(text).value_or(0.0f), column);
    if (column == 1)
        e.second = seconds;
    if (column == 2 && !text.isEmpty())
        e.kmh_or_w = load;
    if (column == 3 && isTreadmill() && !text.isEmpty())
        e.grade = load;
    if (column == n - 5) {
        e.toTarget = seconds;
        if (e.stage == 0)
            e.saving = seconds;
    }
    if (column == n - 4)
        e.BPFirst = seconds;
    if (column == n - 3)
        e.BPRepeat = seconds;
    if (column == n - 2)
        e.PrintFirst = seconds;
    if (column == n - 1)
        e.PrintRepeat = seconds;
    refreshValidity();
}

bool ProtocolTableViewCell::isColumnValid(int column) const
{
    const ZKStressProtocolElement& e = *m_element;
    const int n = int(m_values.size());
    // An emptied duration reads as "--:--", that is -1: no stage can run it, nor one of hours.
    if (column == 1)
        return ProtocolRules::isValidDuration(e.second);
    if (column == n - 4)
        return e.second >= e.BPFirst;
    if (column == n - 2)
        return e.second >= e.PrintFirst;
    return true;
}

void ProtocolTableViewCell::refreshValidity()
{
    m_validate = true;
    for (int column = 0; column < m_texts.size(); ++column) {
        const bool valid = isColumnValid(column);
        m_texts[column]->setIsValidate(valid);
        m_validate = m_validate && valid;
    }
}

void ProtocolTableViewCell::setSelected(bool selected)
{
    m_selected = selected;
    m_selectionFrame->setVisible(selected);
}

void ProtocolTableViewCell::textFieldResignFirstResponder()
{
    for (UIECGInputTextField* field : std::as_const(m_texts)) {
        if (field->hasFocus())
            field->clearFocus();
    }
}

void ProtocolTableViewCell::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit tapped();
}

void ProtocolTableViewCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_selectionFrame->setGeometry(rect());
}

} // namespace corvana
