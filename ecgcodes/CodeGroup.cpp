#include "ecgcodes/CodeGroup.h"

namespace corvana {

namespace {

// The shown name follows the sort tag; a key without a tag shows whole.
QString nameFromKey(const QString& key)
{
    const qsizetype blank = key.indexOf(QLatin1Char(' '));
    return blank > 0 ? key.mid(blank + 1) : key;
}

} // namespace

CodeGroup::CodeGroup(const QString& key, const QStringList& codeTexts)
    : key_(key), name_(nameFromKey(key))
{
    for (const QString& codeText : codeTexts) {
        const QStringList parts = codeText.split(QLatin1Char('-'));
        if (parts.size() != 2)
            continue;
        // A code that is not a number reads as 0, like an unknown code.
        items_.append(CodeItem(parts[0].trimmed().toLongLong(), parts[1]));
    }
}

} // namespace corvana
