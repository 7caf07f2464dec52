#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>

namespace corvana::test {

// The "Print Error" alerts on show.
inline QList<QMessageBox*> printErrorAlerts()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget);
            box && box->isVisible() && box->windowTitle() == QLatin1String("Print Error"))
            boxes.append(box);
    return boxes;
}

// Closes them; returns how many there were.
inline int closePrintErrorAlerts()
{
    const QList<QMessageBox*> boxes = printErrorAlerts();
    for (QMessageBox* box : boxes)
        box->close();
    QApplication::processEvents();
    return int(boxes.size());
}

} // namespace corvana::test
