#include "app/control/RetestCompletedAlert.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace corvana {

QMessageBox* RetestCompletedAlert::ask(QWidget* parent, const QString& uri, std::function<void(const QString&)> open)
{
    auto* alert = new QMessageBox(QMessageBox::Question, QStringLiteral("Retest Completed!"),
                                  QStringLiteral("Do you want to open it now?"), QMessageBox::NoButton, parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* openNow = alert->addButton(QStringLiteral("Open Now!"), QMessageBox::DestructiveRole);
    alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QObject::connect(openNow, &QPushButton::clicked, [uri, open = std::move(open)] {
        QTimer::singleShot(kOpenDelayMs, [uri, open] { open(uri); });
    });
    alert->open();
    return alert;
}

} // namespace corvana
