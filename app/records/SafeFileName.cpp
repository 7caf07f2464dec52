#include "app/records/SafeFileName.h"

namespace corvana {

QString safeFileNamePart(const QString& text, const QString& fallback)
{
    QString safe;
    for (const QChar c : text.trimmed())
        safe.append(c.isLetterOrNumber() || c == u'-' || c == u'.' ? c : QChar(u'_'));
    if (safe.isEmpty() || safe.count(u'.') == safe.size())
        return fallback;
    return safe;
}

QString safeFileName(const QString& prefix, const QString& text, const QString& fallback, const QString& suffix)
{
    constexpr qsizetype kMostFileNameBytes = 255;
    const QString part = safeFileNamePart(text, fallback);
    qsizetype bytes = (prefix + suffix).toUtf8().size();
    qsizetype kept = 0;
    // Every character of a safe part is one UTF-16 unit: a cut never splits one.
    while (kept < part.size()) {
        bytes += QStringView(part).mid(kept, 1).toUtf8().size();
        if (bytes > kMostFileNameBytes)
            break;
        ++kept;
    }
    return prefix + part.left(kept) + suffix;
}

} // namespace corvana
