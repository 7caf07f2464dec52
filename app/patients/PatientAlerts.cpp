#include "app/patients/PatientAlerts.h"

#include "ecgtools/util/Tolvane.h"

#include <QMessageBox>
#include <QPushButton>

namespace corvana {

namespace {

QMessageBox* openBox(const QString& title, const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, Tolvane::currentRootVC());
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace

QMessageBox* PatientAlerts::ask(const QString& title, const QString& message, const QString& actionTitle,
                                std::function<void()> action)
{
    QMessageBox* box = openBox(title, message);
    QPushButton* act = box->addButton(actionTitle, QMessageBox::DestructiveRole);
    box->addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    QObject::connect(act, &QPushButton::clicked, box, [action = std::move(action)] {
        if (action)
            action();
    });
    box->open();
    return box;
}

QMessageBox* PatientAlerts::tell(const QString& title, const QString& message, std::function<void()> done)
{
    QMessageBox* box = openBox(title, message);
    QPushButton* ok = box->addButton(QObject::tr("OK"), QMessageBox::RejectRole);
    QObject::connect(ok, &QPushButton::clicked, box, [done = std::move(done)] {
        if (done)
            done();
    });
    box->open();
    return box;
}

} // namespace corvana
