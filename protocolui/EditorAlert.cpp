#include "protocolui/EditorAlert.h"

#include "protocolui/LanguageManager.h"

#include <QMessageBox>
#include <QPushButton>

namespace corvana {

QMessageBox* EditorAlert::show(QWidget* parent, const QString& message, Action confirm, Action cancel)
{
    const LanguageManager& texts = LanguageManager::shared();
    auto* box = new QMessageBox(QMessageBox::NoIcon, texts.text("alert_title"), message, QMessageBox::NoButton,
                                parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* cancelButton = box->addButton(texts.text("alert_cancel"), QMessageBox::RejectRole);
    QPushButton* confirmButton = box->addButton(texts.text("alert_confirm"), QMessageBox::AcceptRole);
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
        return LanguageManager::shared().text("alert_db_nameInvalid");
    case ProtocolDBResult::NoProtocolData:
        return LanguageManager::shared().text("alert_db_noData");
    case ProtocolDBResult::AlreadyExists:
        return LanguageManager::shared().text("alert_nameInvalid");
    case ProtocolDBResult::Failure:
        break;
    }
    return LanguageManager::shared().text("alert_db_failure");
}

} // namespace corvana
