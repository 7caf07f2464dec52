#include "ecgtools/controls/UIStandardNameInputLabel.h"

#include "ecgtools/controls/ControlsLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardTextLabel.h"
#include "ecgtools/controls/UIStandardInputTextField.h"

#include <QFontMetricsF>
#include <QLabel>

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;
constexpr qreal kSpace = 30;

} // namespace

UIStandardNameInputLabel::UIStandardNameInputLabel(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , m_screenScale(scale)
    , m_space(static_cast<float>(kSpace * scale))
{
    setGeometry(widgetRect(frame));
    const qreal w = frame.width();
    const qreal h = frame.height();
    m_nameLabel = makeStandardTextLabel(this, QRectF(0, 0, w / 2, h), palette::kLabelText, QStringLiteral("Name:"),
                                        Qt::AlignLeft | Qt::AlignVCenter, StandardFonts::thin(kTextSize * scale));

    m_inputField = new UIStandardInputTextField(QRectF(w / 2, 0, w / 2, h), scale, this);
    m_inputField->setStyle(1);

    m_unitLabel = makeStandardTextLabel(this, QRectF(0, 0, w / 2, h), palette::kLabelText, QString(),
                                        Qt::AlignCenter, StandardFonts::regular(kTextSize * scale));
}

UIStandardNameInputLabel* UIStandardNameInputLabel::create(const QRectF&, QWidget*)
{
    qCWarning(lcControls, "-(id)initWithFrame:(CGRect)frame sacle:(float)scale");
    return nullptr;
}

void UIStandardNameInputLabel::setString(const QString& string)
{
    m_string = string;
    m_inputField->setText(string);
    refresh();
}

void UIStandardNameInputLabel::refresh()
{
    const qreal w = width();
    const qreal h = height();
    const qreal tw = QFontMetricsF(m_nameLabel->font()).horizontalAdvance(m_nameLabel->text());
    if (m_style == 0) {
        m_nameLabel->setGeometry(widgetRect(QRectF(0, 0, tw + m_space, h)));
        m_inputField->setGeometry(widgetRect(QRectF(tw + m_space, 0, w - tw - m_space, h)));
    } else if (m_style == 1) {
        const qreal uw = QFontMetricsF(m_unitLabel->font()).horizontalAdvance(m_unitLabel->text());
        m_nameLabel->setGeometry(widgetRect(QRectF(0, 0, tw, h)));
        m_unitLabel->setGeometry(widgetRect(QRectF(w - uw, 0, uw, h)));
    }
}

void UIStandardNameInputLabel::paintEvent(QPaintEvent* event)
{
    refresh();
    QWidget::paintEvent(event);
}

bool UIStandardNameInputLabel::resignFirstResponder()
{
    m_inputField->clearFocus();
    clearFocus();
    return true;
}

} // namespace corvana
