#pragma once

// What a user presses, for tests that reach screens through their own widgets: a widget found on
// screen, a pull-down's list opened and an entry picked in it with the mouse.

#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/controls/UIStandardSelectViewController.h"
#include "tests/support/HandPress.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <source_location>

namespace corvana::test {

inline constexpr int kUserWaitMs = 60000;

// The one visible widget of a kind, wherever it sits, or nullptr.
template <typename T>
T* visible()
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* found = qobject_cast<T*>(w); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// The one visible widget of a kind once it shows, or nullptr when it did not within timeoutMs;
// that says where it was waited for, since the caller's check only sees a null.
template <typename T>
T* waitForVisible(int timeoutMs = kUserWaitMs, std::source_location where = std::source_location::current())
{
    T* found = nullptr;
    if (!waitUntil([&] { return (found = visible<T>()) != nullptr; }, timeoutMs))
        tellWaitedInVain(where, timeoutMs, T::staticMetaObject.className());
    return found;
}

// The visible push button of that title within `in`, or nullptr.
inline QPushButton* buttonTitled(QWidget* in, const QString& title)
{
    for (QPushButton* button : in->findChildren<QPushButton*>()) {
        if (button->text() == title && button->isVisible())
            return button;
    }
    return nullptr;
}

// Where the middle of `control` stands in its window.
inline QPoint spotOf(const QWidget* control)
{
    return control->mapTo(control->window(), control->rect().center());
}

inline void clickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << "row " << row;
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Opens the pull-down, clicks the entry of exactly that text and waits for the list to close.
inline void pickFromList(UIStandardSelectButton* selector, const QString& text)
{
    ASSERT_NE(selector, nullptr);
    QTest::mouseClick(selector, Qt::LeftButton, {}, selector->rect().center());
    UIStandardSelectViewController* list = waitForVisible<UIStandardSelectViewController>();
    ASSERT_NE(list, nullptr) << "no list opened for " << text.toStdString();
    const QList<QListWidgetItem*> entries = list->tableView()->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(entries.size(), 1) << "no entry " << text.toStdString();
    clickRow(list->tableView(), list->tableView()->row(entries.first()));
    ASSERT_EQ(selector->title(), text);
    ASSERT_TRUE(waitUntil([] { return !visible<UIStandardSelectViewController>(); }, kUserWaitMs))
        << "the list stayed open";
}

} // namespace corvana::test
