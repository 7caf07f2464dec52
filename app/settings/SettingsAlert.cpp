#include "app/settings/SettingsAlert.h"

#include "ecgtools/util/Tolvane.h"

#include <QMessageBox>
#include <QPushButton>

namespace corvana {

QMessageBox* SettingsAlert::present(const QString& title, const QString& message, const QString& button,
                                    std::function<void()> handler)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, Tolvane::currentRootVC());
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* only = box->addButton(button, QMessageBox::AcceptRole);
    box->setEscapeButton(only);
    if (handler)
        QObject::connect(only, &QPushButton::clicked, box, std::move(handler));
    box->open();
    return box;
}

} // namespace corvana
