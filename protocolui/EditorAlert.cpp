#include "protocolui/EditorAlert.h"

#include "protocolui/LanguageManager.h"

#include <QMessageBox>
#include <QPushButton>

namespace corvana {

QMessageBox* EditorAlert::show(QWidget* parent, const QString& message, Action confirm, Action cancel)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, localized("alert_title"), message, QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* cancelButton = box->addButton(localized("alert_cancel"), QMessageBox::RejectRole);
    QPushButton* confirmButton = box->addButton(localized("alert_confirm"), QMessageBox::AcceptRole);
    box->setDefaultButton(confirmButton);
    QObject::connect(cancelButton, &QPushButton::clicked, box, [cancel] {
        if (cancel)
            cancel();
    });
    QObject::connect(confirmButton, &QPushButton::clicked, box, [confirm] {
        if (confirm)
            confirm();
    });
    box->open();
    return box;
}

QString EditorAlert::refusal(ProtocolDBResult result)
{
    switch (result) {
    case ProtocolDBResult::Success:
        return QString();
    case ProtocolDBResult::NameInvalid:
        return localized("alert_db_nameInvalid");
    case ProtocolDBResult::NoProtocolData:
        return localized("alert_db_noData");
    case ProtocolDBResult::AlreadyExists:
        return localized("alert_nameInvalid");
    case ProtocolDBResult::Failure:
        break;
    }
    return localized("alert_db_failure");
}

} // namespace corvana
