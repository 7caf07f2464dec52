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

} // namespace corvana
