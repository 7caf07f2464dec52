#include "app/control/MainLog.h"

#include <QDateTime>
#include <QFile>

#include "app/control/ControlLog.h"
#include "platform/documents/DocumentsFolder.h"

namespace corvana {

MainLog& MainLog::shared()
{
    static MainLog log(documentsPath(kFileName, true));
    return log;
}

MainLog::MainLog(const QString& path)
    : m_path(path)
{
}

MainLog::~MainLog()
{
    if (m_file)
        std::fclose(m_file);
}

bool MainLog::open()
{
    if (m_file)
        return true;
    m_file = std::fopen(QFile::encodeName(m_path).constData(), "wb");
    if (!m_file && !m_warned) {
        m_warned = true;
        qCWarning(lcControl) << "main log" << m_path << "cannot be opened; test-flow lines are not kept";
    }
    return m_file != nullptr;
}

void MainLog::logWith(const QString& text)
{
    std::scoped_lock lock(m_mutex);
    if (!open())
        return;
    const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HH:mm:ss")).toUtf8() + ": "
        + text.toUtf8() + "\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_file);
    std::fflush(m_file);
}

} // namespace corvana
