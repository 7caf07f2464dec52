#include "app/records/TestFolder.h"

#include "app/records/RecordsLog.h"
#include "platform/documents/DocumentsFolder.h"

#include <QDir>
#include <QFileInfo>

namespace corvana {

QString TestFolder::claim(const QDateTime& created)
{
    const QString stamp = created.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QDir documents(documentsFolder());
    documents.mkpath(QStringLiteral("."));
    for (int suffix = 1;; ++suffix) {
        const QString name = suffix == 1 ? stamp : QStringLiteral("%1-%2").arg(stamp).arg(suffix);
        if (QFileInfo::exists(documents.filePath(name)))
            continue;
        // mkdir fails when the name was taken in the meantime; the loop then moves on.
        if (documents.mkdir(name))
            return name;
        if (!QFileInfo::exists(documents.filePath(name))) {
            qCWarning(lcRecords) << "cannot make the test folder" << documents.filePath(name);
            return name;
        }
    }
}

} // namespace corvana
