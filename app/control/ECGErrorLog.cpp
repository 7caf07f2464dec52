/*
 * Writes one time-stamped entry for each error into a file opened at the first write, so a run
 * without errors leaves the last run's file alone.
 */
#include "app/control/ECGErrorLog.h"

#include "app/control/ControlLog.h"
#include "platform/documents/SharedFolder.h"

#include <QDateTime>

namespace corvana {

ECGErrorLog::ECGErrorLog(const QString& path)
    : path_(path)
{
}

ECGErrorLog::~ECGErrorLog()
{
    if (file_)
        std::fclose(file_);
}

void ECGErrorLog::write(const QString& description)
{
    qCWarning(lcControl).noquote() << "ECG data error:" + description;
    std::scoped_lock lock(mutex_);
    if (!file_) {
        file_ = SharedFolder::renewStream(path_, &path_);
        // A failed open leaves file_ null, so the next error tries again.
        if (!file_)
            return;
    }
    const QByteArray entry = "\n" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HH:mm:ss")).toUtf8()
                             + ": " + description.toUtf8();
    std::fwrite(entry.constData(), 1, std::size_t(entry.size()), file_);
    std::fflush(file_);
}

} // namespace corvana
