#include "app/patients/HistoryList.h"

#include "platform/documents/DocumentsFolder.h"
#include "platform/plist/PropertyList.h"

#include <QDebug>
#include <QFileInfo>

namespace corvana {

HistoryList::HistoryList()
{
    if (!QFileInfo::exists(file()))
        return;
    QString error;
    const QVariant read = PropertyList::readOwnFile(file(), &error);
    if (read.typeId() != QMetaType::QVariantList) {
        qInfo().noquote() << "history.plist not read, starting empty:" << error;
        return;
    }
    wasRead_ = true;
    // The file may have been edited by hand: keep only what an entry can be, and no more entries
    // than the list holds, however long the file.
    for (const QVariant& entry : read.toList()) {
        if (entries_.size() == kMaximumEntries)
            break;
        if (entry.typeId() == QMetaType::QString && !entry.toString().isEmpty() && !entries_.contains(entry.toString()))
            entries_.append(entry.toString());
    }
}

QString HistoryList::file()
{
    return documentsPath(QString::fromLatin1(kFileName), true);
}

bool HistoryList::insert(const QString& key)
{
    if (key.isEmpty())
        return true;
    entries_.removeAll(key);
    entries_.prepend(key);
    while (entries_.size() > kMaximumEntries)
        entries_.removeLast();
    return write();
}

bool HistoryList::remove(const QString& key)
{
    entries_.removeAll(key);
    return write();
}

bool HistoryList::removeAt(int index)
{
    if (index < 0 || index >= entries_.size())
        return false;
    entries_.removeAt(index);
    return write();
}

bool HistoryList::clear()
{
    entries_.clear();
    return write();
}

bool HistoryList::write() const
{
    QString error;
    if (PropertyList::writeFile(file(), QVariant(entries_), &error))
        return true;
    qWarning().noquote() << "history.plist not written:" << error;
    return false;
}

} // namespace corvana
