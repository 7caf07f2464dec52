/*
 * Runs the typed entry of a systolic and diastolic pair, from the first focus to the values
 * reaching the handler. pairUp must come first, because each field knows its role only by which of
 * its two pointers leads back to itself. Focus turns both backgrounds white, and Return either
 * moves from systolic to diastolic or checks the whole pair. An accepted pair goes to the handler
 * before both fields are emptied and turned clear again.
 */
#include "app/monitor/UIBPTextField.h"

#include "app/control/PressureKeys.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QFocusEvent>
#include <QLocale>

#include <cmath>

namespace corvana {

namespace {

const QString kInvalidSystolic = QStringLiteral("Invalid systolic blood pressure.");
const QString kInvalidDiastolic = QStringLiteral("Invalid diastolic blood pressure.");
const QString kNotAbove = QStringLiteral("systolic must more than diastolic.");
// The "/" drawn between the fields invites the pressure as it is written.
const QString kHowToEnterSystolic =
    QStringLiteral("Type the systolic pressure, 10 to 300 mmHg, then \"/\" or Return and the diastolic pressure.");
const QString kHowToEnterDiastolic =
    QStringLiteral("Type the diastolic pressure, 10 to 300 mmHg and below the systolic pressure, then Return.");

} // namespace

UIBPTextField::UIBPTextField(const QRectF& frame, float scale, QWidget* parent)
    : QLineEdit(parent)
{
    setGeometry(frame.toRect());
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setPlaceholderText(QString());
    setFrame(false);
    setFont(StandardFonts::font(StandardFonts::Face::HelveticaBold, 100 * scale));
    setBackground(Qt::transparent);
    colourText();
    connect(this, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(); });
}

void UIBPTextField::pairUp(UIBPTextField* systolic, UIBPTextField* diastolic)
{
    // Both fields get both pointers, so either can reach the pair. The pointers own nothing, and
    // Return in an unpaired field has no effect on values or focus.
    systolic->setSystolicField(systolic);
    systolic->setDiastolicField(diastolic);
    diastolic->setSystolicField(systolic);
    diastolic->setDiastolicField(diastolic);
    // The second callback casts a plain QLineEdit back to this class, which holds because the two
    // fields handed over here are both of it.
    PressureKeys::take(systolic, diastolic,
                       {[systolic] { return systolic->moveOn(); },
                        [](QLineEdit* field) { static_cast<UIBPTextField*>(field)->refuse(); }});
}

void UIBPTextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Setting the palette raises a palette change, not an enabled change, so colourText does not
    // call itself again through here.
    if (event->type() == QEvent::EnabledChange)
        colourText();
}

void UIBPTextField::paintEvent(QPaintEvent* event)
{
    // The base field's panel blots out what lies below even when its background is clear.
    if (isIdle())
        return;
    QLineEdit::paintEvent(event);
}

void UIBPTextField::colourText()
{
    QPalette colours = palette();
    const QColor text = isEnabled() ? Tolvane::colorFromHEXString(QStringLiteral("52b6b8")) : QColor(Qt::lightGray);
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::Disabled, QPalette::Text, text);
    setPalette(colours);
}

std::optional<float> UIBPTextField::pressureValue(const QString& text)
{
    bool ok = false;
    // The C locale keeps "." as the decimal point whatever the system language. The parser also
    // takes "inf" and "nan", which the finite test turns away.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return static_cast<float>(value);
}

bool UIBPTextField::inRange(std::optional<float> value)
{
    // Both ends belong to the range: 10 and 300 pass, 9 and 301 do not, and neither does a missing
    // value.
    return value && *value >= kMinimum && *value <= kMaximum;
}

void UIBPTextField::setBackground(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
    // This flag is also what isIdle reads. With a white background an empty field is still
    // painted, so the partner of the field being edited covers its label too.
    setAutoFillBackground(color.alpha() > 0);
}

void UIBPTextField::setPairBackground(const QColor& color)
{
    setBackground(color);
    if (m_systolicField)
        m_systolicField->setBackground(color);
    if (m_diastolicField)
        m_diastolicField->setBackground(color);
}

void UIBPTextField::emptyPair()
{
    if (m_systolicField)
        m_systolicField->setText(QString());
    if (m_diastolicField)
        m_diastolicField->setText(QString());
    setPairBackground(Qt::transparent);
}

void UIBPTextField::refuse() const
{
    if (isDiastolic())
        Tolvane::alertWith(kInvalidDiastolic, kHowToEnterDiastolic);
    else
        Tolvane::alertWith(kInvalidSystolic, kHowToEnterSystolic);
}

bool UIBPTextField::moveOn()
{
    // Only the systolic value is looked at here; how it compares with the diastolic one is tested
    // when the pair is handed on.
    if (!inRange(pressureValue(text()))) {
        refuse();
        return false;
    }
    if (m_diastolicField)
        m_diastolicField->setFocus(Qt::OtherFocusReason);
    return true;
}

bool UIBPTextField::textFieldShouldReturn()
{
    if (isSystolic()) {
        moveOn();
        return true;
    }
    if (!isDiastolic() || !m_systolicField)
        return true;
    // The values tested are the values handed on.
    const std::optional<float> diastolic = pressureValue(text());
    const std::optional<float> systolic = pressureValue(m_systolicField->text());
    // The diastolic value is tested first, so when both are bad the alert is about the field the
    // user is in.
    if (!inRange(diastolic)) {
        refuse();
        return true;
    }
    if (!inRange(systolic)) {
        m_systolicField->refuse();
        return true;
    }
    // Equal values are refused as well: 120 over 80 passes, 80 over 80 does not. Both optionals
    // are known to hold a value here, since inRange fails on an empty one.
    if (!(*diastolic < *systolic)) {
        Tolvane::alertWith(kNotAbove, kHowToEnterDiastolic);
        return true;
    }
    if (m_handler)
        m_handler(*systolic, *diastolic);
    emptyPair();
    clearFocus();
    return true;
}

void UIBPTextField::textFieldDidEndEditing()
{
    const QString typed = text().trimmed();
    if (typed.isEmpty())
        return;
    const std::optional<float> value = pressureValue(typed);
    // Looser than inRange at the low end: 5 may be left standing here and is refused only on
    // Return. Text that is no number, or a value such as 301, brings the focus back.
    if (value && *value >= 0.0f && *value <= kMaximum)
        return;
    setFocus(Qt::OtherFocusReason);
    refuse();
}

void UIBPTextField::focusInEvent(QFocusEvent* event)
{
    setPairBackground(Qt::white);
    QLineEdit::focusInEvent(event);
}

void UIBPTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // An alert or another window taking the focus is no end of editing.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Leaving the diastolic field ends the entry, so going back from it to the systolic field
    // starts over with both empty. The check below then finds no text to refuse.
    if (isDiastolic())
        emptyPair();
    textFieldDidEndEditing();
}

} // namespace corvana
