#include "app/records/TestFolder.h"

#include "app/records/RecordsLog.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"

#include <cerrno>

namespace corvana {

QString TestFolder::claim(const QDateTime& created, int* cause)
{
    const QString stamp = created.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name;
    const SharedFolder documents(documentsFolder());
    if (!documents.folder(SharedFolder::numbered(stamp), SharedFolder::Reuse::NewOnly, &name).isOpen()) {
        if (cause)
            *cause = errno;
        qCWarning(lcRecords) << "cannot make a test folder in" << documentsFolder();
    }
    return name;
}

SharedFolder TestFolder::reach(const QString& name)
{
    return SharedFolder(documentsFolder()).openFolder(name);
}

} // namespace corvana
