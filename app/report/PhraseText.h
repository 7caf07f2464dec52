#pragma once

#include <QString>

namespace corvana {

// The rules by which the phrase picker edits one free text: a phrase counts as present only
// as a whole phrase (not inside a longer word), is cut out only where it stands whole, and
// is appended with a separator. A phrase of blanks only is never present, so cutting it
// never touches the blanks of the text. Pure text functions.
class PhraseText
{
public:
    // What may be typed as a new phrase: 1 to 50 letters, digits, blanks or CJK characters,
    // with at least one that is not a blank.
    static constexpr const char* kNewPhrasePattern = "^(?=.*\\S)[a-zA-Z0-9\\s\\x{2E80}-\\x{9FFF}]{1,50}$";

    PhraseText() = delete;

    static bool contains(const QString& text, const QString& phrase);
    // Every whole occurrence removed; the separators around it stay.
    static QString cut(const QString& text, const QString& phrase);
    // A ticked phrase: a blank, then the phrase.
    static QString appendTicked(const QString& text, const QString& phrase);
    // A newly added phrase, followed by a comma and a blank; after a separator when the
    // text would otherwise run into it.
    static QString appendAdded(const QString& text, const QString& phrase);
    static bool isAcceptableNewPhrase(const QString& phrase);

private:
    // The index of the next whole occurrence at or after `from`, or -1.
    static qsizetype indexOfWhole(const QString& text, const QString& phrase, qsizetype from);
};

} // namespace corvana
