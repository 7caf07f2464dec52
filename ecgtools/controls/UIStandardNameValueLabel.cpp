#include "ecgtools/controls/UIStandardNameValueLabel.h"

#include "ecgtools/controls/ControlsLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardTextLabel.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;
constexpr qreal kSpace = 10;

QLabel* makeLabel(QWidget* parent, const QRectF& frame, const char* color, const QString& text, float scale)
{
    return makeStandardTextLabel(parent, frame, color, text, Qt::AlignLeft | Qt::AlignVCenter,
                                 StandardFonts::thin(kTextSize * scale));
}

} // namespace

UIStandardNameValueLabel::UIStandardNameValueLabel(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , m_screenScale(scale)
    , m_space(static_cast<float>(kSpace * scale))
{
    setGeometry(widgetRect(frame));
    const qreal w = frame.width();
    const qreal h = frame.height();
    m_nameLabel = makeLabel(this, QRectF(0, 0, w / 2, h), palette::kLabelText, QStringLiteral("Name:"), scale);
    m_valueLabel = makeLabel(this, QRectF(w / 2, 0, w / 2, h), palette::kControlText, QStringLiteral("Value"), scale);
}

UIStandardNameValueLabel* UIStandardNameValueLabel::create(const QRectF&, QWidget*)
{
    qCWarning(lcControls, "-(id)initWithFrame:(CGRect)frame sacle:(float)scale");
    return nullptr;
}

void UIStandardNameValueLabel::setString(const QString& string)
{
    m_string = string;
    const qreal tw = nameWidth();
    const qreal w = width();
    const qreal h = height();
    m_nameLabel->setGeometry(widgetRect(QRectF(0, 0, tw + m_space, h)));
    m_valueLabel->setGeometry(widgetRect(QRectF(tw + m_space, 0, w - tw - m_space, h)));
    // A value longer than its room ends in "…", the whole of it a tooltip away.
    const QString shown =
        QFontMetricsF(m_valueLabel->font()).elidedText(string, Qt::ElideRight, m_valueLabel->width());
    m_valueLabel->setText(shown);
    m_valueLabel->setToolTip(shown == string ? QString() : string);
}

qreal UIStandardNameValueLabel::nameWidth() const
{
    return QFontMetricsF(m_nameLabel->font()).horizontalAdvance(m_nameLabel->text());
}

qreal UIStandardNameValueLabel::wholeWidth() const
{
    const qreal text = nameWidth() + m_space + QFontMetricsF(m_valueLabel->font()).horizontalAdvance(m_string);
    // The frame and the value label are each rounded to whole pixels, losing up to one.
    return std::ceil(text) + 2;
}

void UIStandardNameValueLabel::setFrame(const QRectF& frame)
{
    setGeometry(widgetRect(frame));
    setString(m_string);
}

} // namespace corvana
