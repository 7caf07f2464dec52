#include "ecgtools/controls/UIStandardBirthdayView.h"
#include "ecgtools/controls/UIStandardPageControlView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/controls/StandardStateButton.h"

#include "tests/ecgtools/controls/WithApp.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace corvana {

namespace {

class Birthday : public testing::Test, private WithApp
{
protected:
    // The user picks an entry of a pull-down: title, value, then its callback.
    static void pick(UIStandardSelectButton* button, int value)
    {
        button->setTitle(QString::number(value));
        button->setInner(static_cast<float>(value));
        button->changedHandler()(button->title());
    }

    int dayCount() const { return static_cast<int>(view->daySelectButton()->availableItems().size()); }

    std::unique_ptr<UIStandardBirthdayView> view =
        std::make_unique<UIStandardBirthdayView>(QRectF(0, 0, 640, 60), 1.0f);
};

TEST(UIStandardBirthdayView, LeapYears)
{
    struct Case
    {
        int64_t year;
        bool leap;
    };
    for (const Case c : {Case{2000, true}, Case{1996, true}, Case{1997, false}, Case{1900, false}, Case{2024, true}})
        EXPECT_EQ(UIStandardBirthdayView::leadYear(c.year), c.leap) << c.year;
}

TEST_F(Birthday, FebruaryFollowsTheYear)
{
    struct Case
    {
        int year;
        int days;
    };
    pick(view->monthSelectButton(), 2);
    for (const Case c : {Case{1996, 29}, Case{2000, 29}, Case{1997, 28}}) {
        pick(view->yearSelectButton(), c.year);
        EXPECT_EQ(dayCount(), c.days) << c.year;
    }
}

TEST_F(Birthday, DayPastTheMonthsEndBecomesItsLast)
{
    pick(view->daySelectButton(), 31);
    pick(view->monthSelectButton(), 4);
    EXPECT_EQ(dayCount(), 30);
    EXPECT_EQ(view->daySelectButton()->title(), "30");
    EXPECT_EQ(view->daySelectButton()->inner(), 30.0f);

    pick(view->yearSelectButton(), 1996);
    pick(view->monthSelectButton(), 2);
    pick(view->daySelectButton(), 29);
    pick(view->yearSelectButton(), 1997);
    EXPECT_EQ(view->daySelectButton()->title(), "28");
}

TEST_F(Birthday, UntouchedPickerHasNoDate)
{
    EXPECT_EQ(view->yearSelectButton()->title(), "--");
    EXPECT_FALSE(view->birthday().has_value());
}

TEST_F(Birthday, DateRoundTrips)
{
    view->setBirthday(QDate(1980, 2, 29));
    EXPECT_EQ(view->yearSelectButton()->title(), "1980");
    EXPECT_EQ(view->monthSelectButton()->title(), "2");
    EXPECT_EQ(view->daySelectButton()->title(), "29");
    EXPECT_EQ(view->birthday(), QDate(1980, 2, 29));
}

TEST_F(Birthday, YearsRunFromOneHundredTwentyYearsAgoToThisYear)
{
    const int thisYear = QDate::currentDate().year();
    const NSItemObjects years = view->yearsArray();
    ASSERT_EQ(years.size(), 121);
    EXPECT_EQ(years.first().inner(), static_cast<float>(thisYear - 120));
    EXPECT_EQ(years.last().str(), QString::number(thisYear));
    view->setBirthday(QDate(thisYear, 1, 5));
    EXPECT_EQ(view->birthday(), QDate(thisYear, 1, 5));
}

// The previous patient's year used to stay when the next birthday was out of range.
TEST_F(Birthday, OutOfRangeOrMissingBirthdayShowsUnset)
{
    view->setBirthday(QDate(1960, 7, 14));
    view->setBirthday(QDate(1850, 3, 2));
    EXPECT_EQ(view->yearSelectButton()->title(), "--");
    EXPECT_EQ(view->monthSelectButton()->title(), "3");
    EXPECT_FALSE(view->birthday().has_value());

    view->setBirthday(QDate(1960, 7, 14));
    view->setBirthday(QDate());
    for (UIStandardSelectButton* b : {view->yearSelectButton(), view->monthSelectButton(), view->daySelectButton()})
        EXPECT_EQ(b->title(), "--");
    EXPECT_FALSE(view->birthday().has_value());
}

TEST_F(Birthday, PlainCreationYieldsNone)
{
    EXPECT_EQ(UIStandardBirthdayView::create(QRectF(0, 0, 600, 60)), nullptr);
}

TEST(UIStandardPageControlView, ButtonsFollowThePages)
{
    corvana::test::qtApp();
    struct Case
    {
        int64_t page, pages;
        bool prev, next;
        const char* label;
    };
    UIStandardPageControlView control(QRectF(0, 0, 400, 60), 1.0f);
    EXPECT_TRUE(control.pageLabel()->text().isEmpty());
    for (const Case c : {Case{1, 1, false, false, "1/1"}, Case{2, 5, true, true, "2/5"}, Case{5, 5, true, false, "5/5"}}) {
        control.setAllPageNumber(c.pages);
        control.setCurrentPageNumber(c.page);
        EXPECT_EQ(control.prevPageButton()->isEnabled(), c.prev) << c.label;
        EXPECT_EQ(control.nextPageButton()->isEnabled(), c.next) << c.label;
        EXPECT_EQ(control.pageLabel()->text(), c.label);
    }
}

TEST(UIStandardPageControlView, NextReportsBeforeTheLabelChanges)
{
    corvana::test::qtApp();
    UIStandardPageControlView control(QRectF(0, 0, 400, 60), 1.0f);
    control.setAllPageNumber(5);
    control.setCurrentPageNumber(2);
    QStringList seen;
    control.setHandler([&](int64_t page) { seen << QString::number(page) + ":" + control.pageLabel()->text(); });
    control.nextPageButton()->click();
    EXPECT_EQ(seen, QStringList{"3:2/5"});
    EXPECT_EQ(control.pageLabel()->text(), "3/5");
    control.prevPageButton()->click();
    EXPECT_EQ(control.currentPageNumber(), 2);
    EXPECT_EQ(UIStandardPageControlView::create(QRectF(0, 0, 400, 60)), nullptr);
}

TEST(UIStandardPageControlView, LayoutFromTheHeight)
{
    corvana::test::qtApp();
    UIStandardPageControlView control(QRectF(0, 0, 400, 60), 1.0f);
    EXPECT_EQ(control.prevPageButton()->geometry(), QRect(0, 0, 60, 60));
    EXPECT_EQ(control.nextPageButton()->geometry(), QRect(340, 0, 60, 60));
    EXPECT_EQ(control.pageLabel()->geometry(), QRect(50, 0, 300, 60));
    EXPECT_FALSE(control.prevPageButton()->backgroundImage(ControlState::Disabled).isNull());
}

} // namespace

} // namespace corvana
