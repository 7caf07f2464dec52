#include "app/control/MainLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "app/control/ControlLog.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"
#include "platform/documents/VisibleText.h"

#include <cerrno>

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

// Once a run: the oldest generation goes, each other moves one back, every step on the entries
// themselves within the open folder, so that a link at an earlier run's name is moved, never
// written through. Another account's entry at any of the names is set aside, never removed or moved.
void MainLog::rotate()
{
    if (m_rotated)
        return;
    m_rotated = true;
    const QFileInfo log(m_path);
    const SharedFolder folder = SharedFolder::existing(log.absolutePath());
    if (!folder.setAsideForeign(log.fileName()) || !QFileInfo::exists(QDir(folder.path()).filePath(log.fileName())))
        return;
    if (!folder.remove(generationName(kKeptRuns)))
        qCWarning(lcControl) << "oldest main log" << generationPath(m_path, kKeptRuns) << "could not be removed";
    for (int generation = kKeptRuns - 1; generation >= 0; --generation) {
        if (!folder.rename(generationName(generation), generationName(generation + 1)) && errno != ENOENT)
            qCWarning(lcControl) << "earlier main log" << generationPath(m_path, generation)
                                 << "could not be moved one run back";
    }
}

QString MainLog::generationName(int generation) const
{
    return QFileInfo(generationPath(m_path, generation)).fileName();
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
    // One line per message, whatever names it holds: a line break is shown, never written.
    const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HH:mm:ss")).toUtf8() + ": "
        + VisibleText::of(text).toUtf8() + "\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_file);
    std::fflush(m_file);
}

} // namespace corvana
