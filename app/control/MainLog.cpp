#include "app/control/MainLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/control/ControlLog.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"

#include <cerrno>

#include <unistd.h>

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

QString MainLog::generationPath(const QString& path, int generation)
{
    if (generation == 0)
        return path;
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral("%1.%2.%3").arg(info.completeBaseName()).arg(generation).arg(info.suffix()));
}

// Once a run: the oldest generation goes, each other moves one back. rename(2) and unlink(2) act
// on the entries themselves, so a link at an earlier run's name is replaced, never written through
// (QFile::rename copies through one where the name is taken).
void MainLog::rotate()
{
    if (m_rotated || !QFile::exists(m_path))
        return;
    m_rotated = true;
    ::unlink(QFile::encodeName(generationPath(m_path, kKeptRuns)).constData());
    for (int generation = kKeptRuns - 1; generation >= 0; --generation) {
        const QString from = generationPath(m_path, generation);
        const QByteArray to = QFile::encodeName(generationPath(m_path, generation + 1));
        if (::rename(QFile::encodeName(from).constData(), to.constData()) != 0 && errno != ENOENT)
            qCWarning(lcControl) << "earlier main log" << from << "could not be moved one run back";
    }
}

bool MainLog::open()
{
    if (m_file)
        return true;
    rotate();
    m_file = SharedFolder::renewStream(m_path, &m_path);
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
