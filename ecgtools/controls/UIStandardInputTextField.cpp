#include "ecgtools/controls/UIStandardInputTextField.h"

#include "ecgtools/controls/ControlsLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;
constexpr qreal kCornerRadius = 10;
constexpr qreal kBorderWidth = 2.3;
constexpr qreal kTextInset = 26;
constexpr float kReadOnlyAlpha = 0.6f;

} // namespace

UIStandardInputTextField::UIStandardInputTextField(const QRectF& frame, float scale, QWidget* parent)
    : QLineEdit(parent)
    , m_screenRatio(scale)
    , m_failedBgColor(palette::hex(palette::kInvalidBackground))
    , m_failedBdColor(palette::hex(palette::kInvalidBorder))
    , m_successBgColor(palette::hex(palette::kValidBackground))
    , m_successBdColor(palette::hex(palette::kValidBorder))
    , m_defaultBgColor(palette::hex(palette::kFieldBackground))
    , m_defaultBdColor(palette::hex(palette::kFieldBorder))
    , m_disableTextColor(palette::hex(palette::kControlText, palette::kDisabledAlpha))
    , m_disableBgColor(palette::hex(palette::kFieldBackground, palette::kDisabledAlpha))
    , m_editableTextColor(palette::hex(palette::kControlText))
    , m_background(m_defaultBgColor)
    , m_border(m_defaultBdColor)
{
    setGeometry(widgetRect(frame));
    setFrame(false);
    // The face is painted here; the line edit only draws text and cursor.
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    setStyle(0);
    setTextColor(m_editableTextColor);
    setTextMargins(qRound(kTextInset * scale), 0, 0, 0);
    connect(this, &QLineEdit::textChanged, this, &UIStandardInputTextField::textFieldDidChangeSelection);
    connect(this, &QLineEdit::selectionChanged, this, &UIStandardInputTextField::textFieldDidChangeSelection);
}

void UIStandardInputTextField::setRegex(const QString& pattern)
{
    m_regex = pattern;
    if (!pattern.isNull() && !QRegularExpression(pattern).isValid())
        qCWarning(lcControls) << "Input pattern" << pattern << "does not compile; the field accepts nothing.";
}

bool UIStandardInputTextField::available() const
{
    if (m_regex.isNull())
        return true;
    const QRegularExpression whole(QRegularExpression::anchoredPattern(m_regex));
    return whole.isValid() && whole.match(text()).hasMatch();
}

void UIStandardInputTextField::setStyle(int64_t style)
{
    m_style = style;
    if (style == 0) {
        setFont(StandardFonts::medium(kTextSize * m_screenRatio));
        m_borderWidth = 0;
    } else if (style == 1) {
        setFont(StandardFonts::regular(kTextSize * m_screenRatio));
        m_borderWidth = kBorderWidth * m_screenRatio;
        m_border = m_defaultBdColor;
    }
    update();
}

void UIStandardInputTextField::setHelpString(const QString& help)
{
    m_helpString = help;
    setToolTip(help);
}

void UIStandardInputTextField::setEditable(bool editable)
{
    m_editable = editable;
    if (editable)
        return;
    setTextColor(palette::hex(palette::kControlText, palette::kDisabledAlpha));
    setColors(palette::hex(palette::kFieldBackground, kReadOnlyAlpha), palette::hex(palette::kFieldBorder, kReadOnlyAlpha));
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UIStandardInputTextField::textFieldDidChangeSelection()
{
    if (m_changedHandler)
        m_changedHandler(text());
    if (available())
        setColors(m_successBgColor, m_successBdColor);
    else
        setColors(m_failedBgColor, m_failedBdColor);
}

void UIStandardInputTextField::focusInEvent(QFocusEvent* event)
{
    m_borderWidth = kBorderWidth * m_screenRatio;
    update();
    QLineEdit::focusInEvent(event);
}

void UIStandardInputTextField::focusOutEvent(QFocusEvent* event)
{
    m_background = m_defaultBgColor;
    if (available()) {
        if (m_style == 1) {
            m_border = m_defaultBdColor;
            m_borderWidth = kBorderWidth * m_screenRatio;
        } else {
            m_borderWidth = 0;
        }
    } else {
        setColors(m_failedBgColor, m_failedBdColor);
    }
    faceChanged();
    QLineEdit::focusOutEvent(event);
}

void UIStandardInputTextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    setTextColor(isEnabled() ? m_editableTextColor : m_disableTextColor);
    m_background = isEnabled() ? m_defaultBgColor : m_disableBgColor;
    faceChanged();
}

void UIStandardInputTextField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = kCornerRadius * m_screenRatio;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, m_background);
        if (m_borderWidth > 0) {
            const qreal half = m_borderWidth / 2;
            painter.setPen(QPen(m_border, m_borderWidth));
            painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), std::max<qreal>(0, radius - half),
                                    std::max<qreal>(0, radius - half));
        }
    }
    QLineEdit::paintEvent(event);
}

QColor UIStandardInputTextField::textColor() const
{
    return palette().color(QPalette::Text);
}

void UIStandardInputTextField::setColors(const QColor& background, const QColor& border)
{
    m_background = background;
    m_border = border;
    faceChanged();
}

void UIStandardInputTextField::faceChanged()
{
    update();
    const bool invalid = m_background == m_failedBgColor;
    if (invalid == m_invalidShown)
        return;
    m_invalidShown = invalid;
    emit invalidShownChanged(invalid);
}

void UIStandardInputTextField::setTextColor(const QColor& color)
{
    palette::setTextColor(this, color);
}

} // namespace corvana
