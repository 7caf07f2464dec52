#include "app/settings/SettingsAlert.h"

#include "ecgtools/util/Tolvane.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace corvana {

namespace {

QMessageBox* make(const QString& title, const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, Tolvane::currentRootVC());
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace

QMessageBox* SettingsAlert::present(const QString& title, const QString& message, const QString& button,
                                    std::function<void()> handler)
{
    QMessageBox* box = make(title, message);
    QPushButton* only = box->addButton(button, QMessageBox::AcceptRole);
    box->setEscapeButton(only);
    if (handler)
        QObject::connect(only, &QPushButton::clicked, box, std::move(handler));
    box->open();
    return box;
}

QMessageBox* SettingsAlert::confirm(const QString& title, const QString& message, const QString& action,
                                    std::function<void()> handler)
{
    QMessageBox* box = make(title, message);
    QPushButton* destructive = box->addButton(action, QMessageBox::DestructiveRole);
    box->addButton(QCoreApplication::translate("SettingsAlert", "Cancel"), QMessageBox::RejectRole);
    QObject::connect(destructive, &QPushButton::clicked, box, std::move(handler));
    box->open();
    return box;
}

} // namespace corvana
