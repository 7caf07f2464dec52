// The texts of the resting ECG confirm screen at the window widths of 1366, 1920 and 2560 point
// screens: the interval names stay off the median beats and off each other, the measurement
// table and the term lists show whole rows only, and every measurement can be scrolled into view.
#include "app/resting/UIStaticAnalisysValueView.h"
#include "app/resting/UIStaticAnalisysView.h"
#include "app/resting/UIStaticCommonTermAzTableView.h"
#include "app/resting/UIStaticCommonTermLevelTableView.h"
#include "app/resting/UIStaticCommonTermView.h"
#include "app/resting/UIStaticParameterTableViewCell.h"
#include "app/resting/UIStaticParameterView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "tests/app/resting/RestingScreenSupport.h"
#include "tests/support/QtApp.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainterPathStroker>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace corvana {
namespace {

// How many rows of a list are on show, and how many of those are cut by its edge.
struct Rows
{
    int shown = 0;
    int cut = 0;
};

void count(Rows& rows, const QRect& viewport, const QRect& row)
{
    if (!row.isValid() || !row.intersects(viewport))
        return;
    ++rows.shown;
    rows.cut += !viewport.contains(row);
}

Rows rowsOf(const QListWidget& list)
{
    Rows rows;
    for (int i = 0; i < list.count(); ++i)
        count(rows, list.viewport()->rect(), list.visualItemRect(list.item(i)));
    return rows;
}

Rows rowsOf(QTreeWidget& tree)
{
    Rows rows;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        count(rows, tree.viewport()->rect(), tree.visualItemRect(*it));
    return rows;
}

class ConfirmScreenText : public test::RestingLevel, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::RestingLevel::SetUp());
        scale = zkStressTestGlobal::scaleForScreenWidth(GetParam());
        screen = std::make_unique<StaticECGConfirmViewController>(scale);
        screen->setLevel(level);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get(), test::kDefaultWaitMs)) << "never shown";
    }
    float scale = 0;
    std::unique_ptr<StaticECGConfirmViewController> screen;
};

TEST_P(ConfirmScreenText, IntervalNamesStayOffTheBeatsAndEachOther)
{
    const UIStaticAnalisysView* editor = screen->analisysView();
    QPainterPathStroker stroker;
    stroker.setWidth(4 * scale);
    const QPainterPath traces = stroker.createStroke(editor->chosenPath()) + stroker.createStroke(editor->otherPath());
    QList<QRect> names;
    for (const UIStaticAnalisysValueView* bar : editor->bars()) {
        ASSERT_TRUE(bar->isVisible()) << bar->name().toStdString();
        const std::string text = bar->text().toStdString();
        const QLabel* label = nullptr;
        for (const QLabel* candidate : editor->findChildren<QLabel*>())
            if (candidate->text() == bar->text())
                label = candidate;
        ASSERT_NE(label, nullptr) << text;
        const QRect name = label->geometry();
        EXPECT_FALSE(traces.intersects(QRectF(name))) << text << " runs through the beats";
        EXPECT_TRUE(editor->rect().contains(name)) << text;
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(bar->text()), name.width()) << text;
        EXPECT_LE(metrics.height(), name.height()) << text;
        for (const QRect& other : names)
            EXPECT_FALSE(name.intersects(other)) << text << " meets another name";
        names.append(name);
    }
    test::rendered(*screen, QStringLiteral("confirm_text_%1").arg(GetParam()));
}

TEST_P(ConfirmScreenText, TablesShowWholeRowsOnly)
{
    const UIStaticParameterView* table = screen->parameterView();
    const Rows parameters = rowsOf(*table->tableView());
    EXPECT_GT(parameters.shown, 3);
    EXPECT_EQ(parameters.cut, 0) << "the measurement table cuts a row";
    for (int row = 0; row < 18; ++row) {
        for (const QLabel* label : {table->cell(row)->keyLabel(), table->cell(row)->valueLabel()}) {
            EXPECT_LE(QFontMetrics(label->font()).height(), label->height()) << row;
            EXPECT_LE(label->geometry().bottom(), qRound(UIStaticParameterTableViewCell::kRowHeight * scale)) << row;
        }
    }

    UIStaticCommonTermView* terms = screen->commonTermView();
    terms->levelTableView()->selectRow(1, 0); // opens the first code group: more rows than fit
    const Rows groups = rowsOf(*terms->levelTableView());
    EXPECT_GT(groups.shown, 3);
    EXPECT_EQ(groups.cut, 0) << "the term list by group cuts a row";
    const Rows az = rowsOf(*terms->azTableView());
    EXPECT_GT(az.shown, 3);
    EXPECT_EQ(az.cut, 0) << "the term list A to Z cuts a row";
}

// The table showed RR to QTc with nothing to say that eleven rows follow, and only a mouse wheel
// reached them.
TEST_P(ConfirmScreenText, EveryMeasurementCanBeScrolledIntoViewWhole)
{
    const UIStaticParameterView* table = screen->parameterView();
    QListWidget* list = table->tableView();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "a scroll bar shows that more rows follow QTc";
    const QRect barOnCard(bar->mapTo(table, QPoint()), bar->size());
    EXPECT_TRUE(table->rect().contains(barOnCard)) << "the bar lies on the card";
    const int viewportWidth = list->viewport()->width();
    for (int row = 0; row < UIStaticParameterView::kRows; ++row) {
        const UIStaticParameterTableViewCell* cell = table->cell(row);
        for (const QLabel* label : {cell->keyLabel(), cell->valueLabel(), cell->unitLabel()})
            EXPECT_LE(label->geometry().right(), viewportWidth - 1) << "the bar covers a text of row " << row;
    }

    // Presses on the bar's track below its handle page down, whole rows at a time.
    QSet<int> seenWhole;
    for (int press = 0; press <= UIStaticParameterView::kRows; ++press) {
        for (int row = 0; row < list->count(); ++row) {
            const QRect shown = list->visualItemRect(list->item(row));
            if (list->viewport()->rect().contains(shown))
                seenWhole.insert(row);
            else
                EXPECT_FALSE(shown.intersects(list->viewport()->rect())) << "row " << row << " is cut";
        }
        if (bar->value() == bar->maximum())
            break;
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 2));
    }
    test::rendered(*screen, QStringLiteral("confirm_table_end_%1").arg(GetParam()));
    EXPECT_EQ(seenWhole.size(), UIStaticParameterView::kRows) << "rows reached by the bar";
}

INSTANTIATE_TEST_SUITE_P(Screens, ConfirmScreenText, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace corvana
