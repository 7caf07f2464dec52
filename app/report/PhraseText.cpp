/*
 * Finds, cuts and appends phrases in a free text. Finding and cutting share one search for whole
 * occurrences, and both turn blank phrases away before it.
 */
#include "app/report/PhraseText.h"

#include <QRegularExpression>

namespace corvana {

namespace {

bool isWord(QChar c)
{
    return c.isLetterOrNumber();
}

bool isBlank(const QString& phrase)
{
    return phrase.trimmed().isEmpty();
}

} // namespace

// The phrase must not be empty, as its first and last characters are read. A side is whole at the
// end of the text or where either neighbour is no letter or digit: in "chestnut, chest" the phrase
// "chest" is refused at 0 and found at 10.
qsizetype PhraseText::indexOfWhole(const QString& text, const QString& phrase, qsizetype from)
{
    for (qsizetype at = text.indexOf(phrase, from); at >= 0; at = text.indexOf(phrase, at + 1)) {
        const qsizetype end = at + phrase.size();
        const bool startsWhole = at == 0 || !isWord(text[at - 1]) || !isWord(phrase.front());
        const bool endsWhole = end == text.size() || !isWord(text[end]) || !isWord(phrase.back());
        if (startsWhole && endsWhole)
            return at;
    }
    return -1;
}

bool PhraseText::contains(const QString& text, const QString& phrase)
{
    return !isBlank(phrase) && indexOfWhole(text, phrase, 0) >= 0;
}

QString PhraseText::cut(const QString& text, const QString& phrase)
{
    if (isBlank(phrase))
        return text;
    QString result = text;
    // The search goes on at the same index, where the text behind the cut now stands.
    for (qsizetype at = indexOfWhole(result, phrase, 0); at >= 0; at = indexOfWhole(result, phrase, at))
        result.remove(at, phrase.size());
    return result;
}

QString PhraseText::appendTicked(const QString& text, const QString& phrase)
{
    return text + QLatin1Char(' ') + phrase;
}

QString PhraseText::appendAdded(const QString& text, const QString& phrase)
{
    // "pain" and "dizzy" give "pain, dizzy, "; after "pain, " no further separator is put in.
    const bool runsInto = !text.isEmpty() && !phrase.isEmpty() && isWord(text.back()) && isWord(phrase.front());
    return text + (runsInto ? QStringLiteral(", ") : QString()) + phrase + QStringLiteral(", ");
}

bool PhraseText::isAcceptableNewPhrase(const QString& phrase)
{
    static const QRegularExpression pattern(QString::fromUtf8(kNewPhrasePattern));
    return pattern.match(phrase).hasMatch();
}

} // namespace corvana
