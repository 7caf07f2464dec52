#pragma once

#include "ecgtools/controls/NSItemObject.h"

#include <QDate>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace corvana {

class UIStandardSelectButton;

// A birth date picked with three pull-downs (year, month, day); the day list follows the
// chosen month and year. Years run from 120 years ago to this year (Gregorian calendar).
// Main thread only.
class UIStandardBirthdayView : public QWidget
{
    Q_OBJECT
public:
    UIStandardBirthdayView(const QRectF& frame, float scale, QWidget* parent = nullptr);
    // Creation without a scale is refused: logs and yields no control.
    static UIStandardBirthdayView* create(const QRectF& frame, QWidget* parent = nullptr);

    // Shows the date; a part that is not offered (a year out of range, no date) shows "--".
    void setBirthday(const QDate& birthday);
    // The date of the three pull-downs, none while one of them is unset or the date invalid.
    std::optional<QDate> birthday() const;

    void yearChanged();
    void monthChanged();
    static bool leadYear(int64_t year);

    UIStandardSelectButton* yearSelectButton() const { return m_yearSelectButton; }
    UIStandardSelectButton* monthSelectButton() const { return m_monthSelectButton; }
    UIStandardSelectButton* daySelectButton() const { return m_daySelectButton; }
    NSItemObjects yearsArray() const { return m_yearsArray; }
    float scale() const { return m_scale; }

    static constexpr int kYearsOffered = 120;
    static constexpr const char* kUnset = "--";

private:
    NSItemObjects daysForMonth(int month) const;

    float m_scale;
    NSItemObjects m_yearsArray;
    NSItemObjects m_monthAvailableArray;
    NSItemObjects m_bigMonthDaysArray;
    NSItemObjects m_smallMonthDaysArray;
    NSItemObjects m_leapMonthDaysArray;
    NSItemObjects m_ssMonthDaysArray;
    UIStandardSelectButton* m_yearSelectButton;
    UIStandardSelectButton* m_monthSelectButton;
    UIStandardSelectButton* m_daySelectButton;
    QDate m_birthday;
};

} // namespace corvana
