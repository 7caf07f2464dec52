/*
 * Walks the text by code point, not UTF-16 unit, copying what can be seen and spelling out
 * controls, format marks and line or paragraph separators, so the result stays on one line.
 */
#include "platform/documents/VisibleText.h"

#include <QChar>
#include <QList>

namespace corvana {

namespace {

bool hidden(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString shown(char32_t c)
{
    switch (c) {
    case U'\n':
        return QStringLiteral("\\n");
    case U'\r':
        return QStringLiteral("\\r");
    case U'\t':
        return QStringLiteral("\\t");
    default:
        // Four hex digits at least: U+0007 gives <U+0007>, U+E0001 keeps its five. toUpper() is
        // for the hex letters.
        return QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    }
}

} // namespace

QString VisibleText::of(const QString& text)
{
    QString visible;
    visible.reserve(text.size());
    for (const uint code : text.toUcs4()) {
        const char32_t c = code;
        if (hidden(c))
            visible += shown(c);
        else
            visible += QString::fromUcs4(&c, 1);
    }
    return visible;
}

} // namespace corvana
