#include "ecgtools/controls/UIStandardBirthdayView.h"

#include "ecgtools/controls/ControlsLog.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include <QtMath>

#include <algorithm>

namespace corvana {

namespace {

constexpr qreal kGap = 20;

NSItemObjects numbered(int first, int last)
{
    NSItemObjects items;
    for (int n = first; n <= last; ++n)
        items.append(NSItemObject(QString::number(n), static_cast<float>(n)));
    return items;
}

// Shows the entry of `items` with value `value`, or the unset mark when there is none.
void showEntry(UIStandardSelectButton* button, const NSItemObjects& items, int value)
{
    const auto it = std::find_if(items.begin(), items.end(),
                                 [value](const NSItemObject& item) { return qRound(item.inner()) == value; });
    const bool found = it != items.end();
    button->setTitle(found ? it->str() : QString::fromLatin1(UIStandardBirthdayView::kUnset));
    button->setInner(found ? it->inner() : 0.0f);
}

} // namespace

UIStandardBirthdayView::UIStandardBirthdayView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setGeometry(corvana::widgetRect(frame));
    const int thisYear = QDate::currentDate().year();
    m_yearsArray = numbered(thisYear - kYearsOffered, thisYear);
    m_monthAvailableArray = numbered(1, 12);
    m_bigMonthDaysArray = numbered(1, 31);
    m_smallMonthDaysArray = numbered(1, 30);
    m_leapMonthDaysArray = numbered(1, 29);
    m_ssMonthDaysArray = numbered(1, 28);

    const qreal g = kGap * scale;
    const qreal b = (frame.width() - 2 * g) / 3;
    const qreal h = frame.height();
    m_yearSelectButton = new UIStandardSelectButton(QRectF(0, 0, b, h), scale, this);
    m_monthSelectButton = new UIStandardSelectButton(QRectF(g + b, 0, b, h), scale, this);
    m_daySelectButton = new UIStandardSelectButton(QRectF(2 * g + 2 * b, 0, b, h), scale, this);
    m_yearSelectButton->setAvailableItems(m_yearsArray);
    m_monthSelectButton->setAvailableItems(m_monthAvailableArray);
    m_daySelectButton->setAvailableItems(m_bigMonthDaysArray);
    for (UIStandardSelectButton* button : {m_yearSelectButton, m_monthSelectButton, m_daySelectButton})
        button->setTitle(QString::fromLatin1(kUnset));
    m_yearSelectButton->setChangedHandler([this](const QString&) { yearChanged(); });
    m_monthSelectButton->setChangedHandler([this](const QString&) { monthChanged(); });
    m_daySelectButton->setChangedHandler([](const QString&) {});
}

UIStandardBirthdayView* UIStandardBirthdayView::create(const QRectF&, QWidget*)
{
    qCWarning(lcControls, "Please -(id)initWithFrame:(CGRect)frame sacle:(float)scale;");
    return nullptr;
}

bool UIStandardBirthdayView::leadYear(int64_t year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

NSItemObjects UIStandardBirthdayView::daysForMonth(int month) const
{
    switch (month) {
    case 2:
        return leadYear(qRound(m_yearSelectButton->inner())) ? m_leapMonthDaysArray : m_ssMonthDaysArray;
    case 4:
    case 6:
    case 9:
    case 11: return m_smallMonthDaysArray;
    default: return m_bigMonthDaysArray;
    }
}

void UIStandardBirthdayView::yearChanged()
{
    if (qRound(m_monthSelectButton->inner()) == 2)
        monthChanged();
}

void UIStandardBirthdayView::monthChanged()
{
    const int month = qRound(m_monthSelectButton->inner());
    if (month >= 1 && month <= 12)
        m_daySelectButton->setAvailableItems(daysForMonth(month));
    const NSItemObjects days = m_daySelectButton->availableItems();
    const float day = m_daySelectButton->inner();
    const bool offered = std::any_of(days.begin(), days.end(), [day](const NSItemObject& d) { return d.inner() == day; });
    if (offered || days.isEmpty())
        return;
    // A day past the month's end becomes its last day.
    m_daySelectButton->setTitle(days.last().str());
    m_daySelectButton->setInner(days.last().inner());
}

void UIStandardBirthdayView::setBirthday(const QDate& birthday)
{
    m_birthday = birthday;
    const bool valid = birthday.isValid();
    showEntry(m_yearSelectButton, m_yearsArray, valid ? birthday.year() : 0);
    showEntry(m_monthSelectButton, m_monthAvailableArray, valid ? birthday.month() : 0);
    showEntry(m_daySelectButton, m_bigMonthDaysArray, valid ? birthday.day() : 0);
}

std::optional<QDate> UIStandardBirthdayView::birthday() const
{
    const QDate date(qRound(m_yearSelectButton->inner()), qRound(m_monthSelectButton->inner()),
                     qRound(m_daySelectButton->inner()));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace corvana
