#include "protocolui/UIECGInputTextField.h"

#include "ecgtools/controls/StandardGeometry.h"
#include "protocolui/EditorStyle.h"
#include "protocolui/StageText.h"
#include "protocolui/UIECGInputTextFieldDelegate.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

namespace corvana {

namespace {

const QChar kColon = QLatin1Char(':');
// A time holds at most two minute digits, the colon and two second digits.
constexpr int kFullTimeLength = 5;
constexpr int kDigitsPerPart = 2;
constexpr int kSecondsPerMinute = 60;
constexpr qreal kRestBorderWidth = 1.0;
constexpr qreal kEditingBorderWidth = 3.0;
constexpr qreal kEditingCornerRadius = 5.0;

bool isOneDigit(const QString& text)
{
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

// Focus that leaves for another window or a pop-up comes back: editing goes on.
bool isPassingFocus(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

const QColor UIECGInputTextField::kValidateColor = QColor::fromRgb(0xEE4960);
const QColor UIECGInputTextField::kBorderColor = QColor::fromRgb(0xD8D8D8);
const QColor UIECGInputTextField::kCornerColor = QColor::fromRgb(0x52B6B8);

UIECGInputTextField::UIECGInputTextField(const QRectF& frame, QWidget* parent)
    : QLineEdit(parent)
{
    setGeometry(widgetRect(frame));
    EditorStyle::clearFieldFace(this);
    setFocusPolicy(Qt::ClickFocus);
    updateBorder();
    connect(this, &QLineEdit::textChanged, this, [this] { textFieldDidChangeSelection(true); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { textFieldDidChangeSelection(false); });
}

void UIECGInputTextField::setInputType(ECGInputType type)
{
    m_inputType = type;
    // A time takes single digits; a context-menu paste or a drop would pass around the filter.
    const bool time = type == ECGInputType::time;
    setContextMenuPolicy(time ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    setAcceptDrops(!time);
}

void UIECGInputTextField::setIsValidate(bool valid)
{
    m_isValidate = valid;
    updateBorder();
}

void UIECGInputTextField::setUserInteractionEnabled(bool enabled)
{
    m_interactive = enabled;
    EditorStyle::setUserInteraction(this, enabled, Qt::ClickFocus);
}

void UIECGInputTextField::updateBorder()
{
    // An invalid value stays marked after editing, so a refused save can be traced to its field.
    const QColor rest = m_isValidate ? kBorderColor : kValidateColor;
    const QColor editing = m_isValidate ? kCornerColor : kValidateColor;
    m_look.borderColor = m_isTVSelected ? editing : rest;
    m_look.borderWidth = m_isTVSelected ? kEditingBorderWidth : kRestBorderWidth;
    m_look.cornerRadius = m_isTVSelected ? kEditingCornerRadius : 0;
    update();
}

int UIECGInputTextField::caretOffset() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool UIECGInputTextField::shouldChangeCharacters(const QString& replacement)
{
    if (m_inputType != ECGInputType::time || replacement.isEmpty())
        return true;
    if (!isOneDigit(replacement))
        return false;
    const QString current = text();
    const int colon = current.indexOf(kColon);
    const int length = int(current.size());
    const int afterColon = length - 1 - colon;
    const int offset = caretOffset();
    if ((offset <= 1 && colon == kDigitsPerPart) || (colon < offset && afterColon == kDigitsPerPart))
        return false;
    // Behind two minute digits the next digit starts the seconds.
    if (colon != 1 && offset == kDigitsPerPart && length == kDigitsPerPart + 1)
        setCursorPosition(length);
    return length != kFullTimeLength;
}

void UIECGInputTextField::stepOverColon(bool forward)
{
    const int offset = caretOffset();
    const int colon = forward ? offset : offset - 1;
    if (colon >= 0 && colon < text().size() && text().at(colon) == kColon)
        setCursorPosition(forward ? colon + 1 : colon);
}

bool UIECGInputTextField::acceptsKey(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return shouldChangeCharacters(clipboard ? clipboard->text() : QString());
    }
    // The colon stays: deleting next to it takes the digit on its far side.
    if (event->key() == Qt::Key_Backspace && !hasSelectedText()) {
        stepOverColon(false);
        return true;
    }
    if (event->matches(QKeySequence::Delete) && !hasSelectedText()) {
        stepOverColon(true);
        return true;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint() || (event->modifiers() & Qt::ControlModifier))
        return true;
    return shouldChangeCharacters(typed);
}

void UIECGInputTextField::keyPressEvent(QKeyEvent* event)
{
    if (m_inputType == ECGInputType::time && !acceptsKey(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool UIECGInputTextField::textFieldShouldBeginEditing()
{
    if (!s_suppressFirstEdit)
        return true;
    s_suppressFirstEdit = false;
    return false;
}

void UIECGInputTextField::textFieldDidBeginEditing()
{
    m_isTVSelected = true;
    updateBorder();
}

void UIECGInputTextField::focusInEvent(QFocusEvent* event)
{
    if (!m_isTVSelected && !textFieldShouldBeginEditing()) {
        // The click that was refused must not move the caret either.
        m_swallowPress = event->reason() == Qt::MouseFocusReason;
        clearFocus();
        return;
    }
    QLineEdit::focusInEvent(event);
    if (!m_isTVSelected)
        textFieldDidBeginEditing();
}

void UIECGInputTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_isTVSelected && !isPassingFocus(event->reason()))
        textFieldDidEndEditing();
}

void UIECGInputTextField::mousePressEvent(QMouseEvent* event)
{
    if (m_swallowPress) {
        m_swallowPress = false;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void UIECGInputTextField::textFieldDidChangeSelection(bool textChanged)
{
    if (m_inputType == ECGInputType::time && !text().contains(kColon)) {
        putBackColon();
        return;
    }
    if (m_delegate)
        m_delegate->ecgTextFieldDidChange(this, textChanged);
}

void UIECGInputTextField::putBackColon()
{
    // A time always keeps its colon where the edit that took it ended (a cut, a deleted or
    // typed-over selection): '12:34' less '2:3' is '1:4', never '14:' that reads as 14 minutes.
    const int caret = cursorPosition();
    QString kept = text();
    kept.insert(caret, kColon);
    setText(kept); // reports itself
    setCursorPosition(caret + 1);
}

void UIECGInputTextField::textFieldDidEndEditing()
{
    // The mended time is reported like any change, so the stage stores what the field shows.
    if (m_inputType == ECGInputType::time)
        setText(repairedTimeText(text()));
    m_isTVSelected = false;
    updateBorder();
}

QString UIECGInputTextField::repairedTimeText(const QString& text)
{
    if (text.isEmpty() || text == QString(kColon))
        return StageText::kNoTime;
    QString repaired = text;
    if (repaired.size() > 1 && repaired.endsWith(kColon))
        repaired += QStringLiteral("00");
    if (repaired.startsWith(kColon))
        repaired.prepend(QStringLiteral("00"));
    // A leading zero of two minute digits goes; the one zero of '0:20' is the minutes.
    if (repaired.size() >= 2 && repaired.at(0) == QLatin1Char('0') && repaired.at(1) >= QLatin1Char('1')
        && repaired.at(1) <= QLatin1Char('9'))
        repaired.remove(0, 1);
    if (repaired == StageText::kNoTime)
        return repaired;
    const QStringList parts = repaired.split(kColon);
    bool isNumber = false;
    if (parts.last().toInt(&isNumber) >= kSecondsPerMinute && isNumber)
        repaired = parts.first() + kColon + QStringLiteral("59");
    return repaired;
}

void UIECGInputTextField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        m_look.paint(painter, QRectF(rect()));
    }
    QLineEdit::paintEvent(event);
}

} // namespace corvana
