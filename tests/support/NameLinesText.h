#pragma once

// The text of a name shown on lines of their own, as the reader puts it back together.

#include <QLabel>
#include <QList>
#include <QString>

namespace corvana::test {

// The lines' texts joined: a line broken after a hyphen runs on into the next without a space.
inline QString joinedLines(const QList<QLabel*>& lines)
{
    QString text;
    for (const QLabel* line : lines)
        text += (text.isEmpty() || text.endsWith(u'-') ? QString() : QStringLiteral(" ")) + line->text();
    return text;
}

} // namespace corvana::test
