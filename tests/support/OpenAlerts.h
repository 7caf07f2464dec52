#pragma once

// The program's alerts on screen, for tests that check what the user is told.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace corvana::test {

// The visible alerts, oldest first, once the events that open them have run.
inline QList<QMessageBox*> openAlerts()
{
    QCoreApplication::processEvents();
    QList<QMessageBox*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            open.append(box);
    }
    return open;
}

inline QStringList openAlertTexts()
{
    QStringList texts;
    for (const QMessageBox* box : openAlerts())
        texts.append(box->text());
    return texts;
}

// The button of that title on an open alert, or nullptr.
inline QAbstractButton* alertButton(const QString& title)
{
    for (QMessageBox* box : openAlerts()) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title)
                return button;
        }
    }
    return nullptr;
}

// Closes them; their texts.
inline QStringList closeAlerts()
{
    const QStringList texts = openAlertTexts();
    for (QMessageBox* box : openAlerts())
        box->close();
    QCoreApplication::processEvents();
    return texts;
}

} // namespace corvana::test
