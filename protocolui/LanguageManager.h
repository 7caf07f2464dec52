#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace corvana {

// The protocol editor's words: its string table "Localized", kept among this library's
// resources, in the first of the user's languages the table has, otherwise English.
// The editor reads every text through here; a key the table lacks shows itself.
//
// Main thread (the editor's screens).
class LanguageManager
{
public:
    // Made on first need in the user's languages and kept for the life of the process.
    static LanguageManager& shared();

    explicit LanguageManager(const QLocale& locale);
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    QString text(const char* key) const;
    // The table's language, such as "en" or "de".
    QString language() const { return table_.language(); }

private:
    QTranslator table_;
};

// The text of a key in the editor's table, in the user's languages.
inline QString localized(const char* key)
{
    return LanguageManager::shared().text(key);
}

} // namespace corvana
