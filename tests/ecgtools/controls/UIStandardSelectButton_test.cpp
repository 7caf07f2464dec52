#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/controls/UIStandardSelectViewController.h"
#include "ecgtools/controls/StandardFonts.h"

#include "tests/ecgtools/controls/WithApp.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QProxyStyle>

#include <gtest/gtest.h>

namespace corvana {

namespace {

NSItemObjects entries(int count, const QString& prefix = QStringLiteral("Item "))
{
    NSItemObjects items;
    for (int i = 0; i < count; ++i)
        items.append(NSItemObject(prefix + QString::number(i), static_cast<float>(i)));
    return items;
}

struct SizeCase
{
    const char* name;
    float scale;
    int count;
    qreal width;
    qreal height;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class ListSize : public testing::TestWithParam<SizeCase>
{
protected:
    void SetUp() override { corvana::test::qtApp(); }
};

TEST_P(ListSize, FollowsEntriesAndCaps)
{
    const SizeCase& c = GetParam();
    UIStandardSelectViewController list(c.scale);
    list.setAvailableItems(entries(c.count, QStringLiteral("A")));
    const QSizeF size = list.preferredContentSize();
    EXPECT_DOUBLE_EQ(size.width(), c.width);
    EXPECT_DOUBLE_EQ(size.height(), c.height);
}

INSTANTIATE_TEST_SUITE_P(Pulldown, ListSize,
                         testing::Values(SizeCase{"Empty", 0.5f, 0, 100, 0},
                                         SizeCase{"TenAtHalfScale", 0.5f, 10, 100, 340},
                                         SizeCase{"TwentyAtHalfScale", 0.5f, 20, 100, 400},
                                         SizeCase{"ThreeAtScaleOne", 1.0f, 3, 100, 204}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(UIStandardSelectViewController, WideEntryCapsTheWidth)
{
    corvana::test::qtApp();
    UIStandardSelectViewController list(1.0f);
    list.setAvailableItems({NSItemObject(QString(40, QChar('W')), 1)});
    EXPECT_DOUBLE_EQ(list.preferredContentSize().width(), 300);
}

TEST(UIStandardSelectViewController, MarksTheChoiceIgnoringCase)
{
    corvana::test::qtApp();
    struct Case
    {
        const char* selected;
        int row;
    };
    for (const Case c : {Case{"--", -1}, Case{"item 2", 2}, Case{"Item 0", 0}}) {
        UIStandardSelectViewController list(1.0f);
        list.setAvailableItems(entries(4));
        list.setSelectedString(QString::fromLatin1(c.selected));
        list.viewDidAppear();
        const QList<QListWidgetItem*> selected = list.tableView()->selectedItems();
        if (c.row < 0)
            EXPECT_TRUE(selected.isEmpty()) << c.selected;
        else
            EXPECT_EQ(list.tableView()->row(selected.value(0)), c.row) << c.selected;
    }
}

class SelectButton : public testing::Test, private WithApp
{
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        button = new UIStandardSelectButton(QRectF(50, 40, 200, 60), 1.0f, &window);
        button->setAvailableItems(entries(5));
        button->setTitle(QStringLiteral("--"));
        button->setChangedHandler([this](const QString& text) { reported.append(text); });
    }

    UIStandardSelectViewController* openList()
    {
        button->click();
        return window.findChild<UIStandardSelectViewController*>();
    }

    QWidget window;
    UIStandardSelectButton* button = nullptr;
    QStringList reported;
};

TEST_F(SelectButton, ChoosingAnEntrySetsTitleValueAndReports)
{
    UIStandardSelectViewController* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->tableView()->selectedItems().isEmpty());
    EXPECT_EQ(list->fromViewRect(), QRectF(50, 40, 200, 60));
    list->didSelectRow(3);
    EXPECT_EQ(button->title(), "Item 3");
    EXPECT_EQ(button->inner(), 3.0f);
    EXPECT_EQ(reported, QStringList{"Item 3"});
    EXPECT_FALSE(list->isVisible());
}

// Desktops that open items on a single click report a click and an activation for one
// press; the choice must still be reported once.
class SingleClickActivation : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_ItemView_ActivateItemOnSingleClick)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

TEST_F(SelectButton, ClickedRowIsReportedOnce)
{
    UIStandardSelectViewController* list = openList();
    ASSERT_NE(list, nullptr);
    SingleClickActivation style;
    list->tableView()->setStyle(&style);
    QWidget* rows = list->tableView()->viewport();
    const QPointF at = list->tableView()->visualItemRect(list->tableView()->item(2)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, rows->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, rows->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(rows, &press);
    QApplication::sendEvent(rows, &release);
    EXPECT_EQ(reported, QStringList{"Item 2"});
    EXPECT_EQ(button->inner(), 2.0f);
    list->tableView()->setStyle(nullptr);
}

TEST_F(SelectButton, BlankEntryComesFirstWhenNoneMayBeChosen)
{
    button->setCanSelectNone(true);
    UIStandardSelectViewController* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->availableItems().size(), 6);
    list->didSelectRow(0);
    EXPECT_EQ(button->title(), " ");
    EXPECT_EQ(button->inner(), -1.0f);
    EXPECT_EQ(reported, QStringList{" "});
    EXPECT_EQ(button->availableItems().size(), 5);
}

TEST_F(SelectButton, ValueSetInCodeLeavesTheTitle)
{
    button->setInner(4);
    EXPECT_EQ(button->title(), "--");
    EXPECT_TRUE(reported.isEmpty());
}

TEST(UIStandardSelectButton, NoRootScreenShowsNothing)
{
    corvana::test::qtApp();
    for (QWidget* top : QApplication::topLevelWidgets())
        top->hide();
    UIStandardSelectButton button(QRectF(0, 0, 200, 60), 1.0f);
    button.setTitle(QStringLiteral("5"));
    button.setAvailableItems(entries(3));
    button.buttonAction();
    EXPECT_EQ(button.title(), "5");
    EXPECT_EQ(button.findChild<UIStandardSelectViewController*>(), nullptr);
}

TEST(UIStandardSelectButton, UnscaledLooksLikeHalfScale)
{
    corvana::test::qtApp();
    UIStandardSelectButton plain(QRectF(0, 0, 200, 60));
    UIStandardSelectButton half(QRectF(0, 0, 200, 60), 0.5f);
    EXPECT_EQ(plain.screenRatio(), 0.5f);
    EXPECT_EQ(plain.font(), half.font());
    EXPECT_EQ(plain.cornerRadius(), 6);
}

QStringList g_messages;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

TEST(UIStandardSelectButton, UnscaledCreationWarnsEachTime)
{
    corvana::test::qtApp();
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    UIStandardSelectButton first(QRectF(0, 0, 200, 60));
    UIStandardSelectButton second(QRectF(0, 0, 200, 60));
    UIStandardSelectButton scaled(QRectF(0, 0, 200, 60), 1.0f);
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_messages.count(
                  "Warning please UIStandardSelectButton -(id)initWithFrame:(CGRect)frame scale:(float)scale"),
              2);
}

TEST(UIStandardSelectButton, StyleOneIsBordered)
{
    corvana::test::qtApp();
    UIStandardSelectButton button(QRectF(0, 0, 200, 60), 1.0f);
    button.setStyle(1);
    EXPECT_DOUBLE_EQ(button.borderWidth(), 2.3);
    EXPECT_EQ(button.font(), StandardFonts::regular(34));
    button.setStyle(5);
    EXPECT_EQ(button.style(), 5);
    EXPECT_DOUBLE_EQ(button.borderWidth(), 0);
    EXPECT_EQ(button.font(), StandardFonts::medium(34));
}

} // namespace

} // namespace corvana
