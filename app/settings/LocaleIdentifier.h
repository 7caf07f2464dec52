#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvana {

// The platform's locales by identifier: language[_Script]_Territory ("de_DE", "sr_Latn_RS"),
// the script only where it is not the usual one for the language and territory. Each
// identifier names exactly one locale. Thread-safe.
class LocaleIdentifier
{
public:
    LocaleIdentifier() = delete;

    static QString of(const QLocale& locale);
    // Every locale of the platform, sorted ascending.
    static QStringList available();
    // Nothing for a text that is no platform locale's identifier (QLocale would quietly
    // fall back to another locale).
    static std::optional<QLocale> locale(const QString& identifier);
    // "Deutsch (Deutschland)": the locale's name in its own language, in English where the
    // platform has no native name.
    static QString displayName(const QLocale& locale);
};

} // namespace corvana
