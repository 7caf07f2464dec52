#include "app/settings/LocaleIdentifier.h"

#include <algorithm>

namespace corvana {

namespace {

QString nativeOrEnglish(const QString& native, const QString& english)
{
    return native.isEmpty() ? english : native;
}

} // namespace

QString LocaleIdentifier::of(const QLocale& locale)
{
    QString identifier = QLocale::languageToCode(locale.language());
    if (QLocale(locale.language(), locale.territory()).script() != locale.script())
        identifier += QLatin1Char('_') + QLocale::scriptToCode(locale.script());
    return identifier + QLatin1Char('_') + QLocale::territoryToCode(locale.territory());
}

QStringList LocaleIdentifier::available()
{
    QStringList identifiers;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (locale.language() != QLocale::C)
            identifiers.append(of(locale));
    }
    std::sort(identifiers.begin(), identifiers.end());
    return identifiers;
}

std::optional<QLocale> LocaleIdentifier::locale(const QString& identifier)
{
    const QLocale named(identifier);
    if (named.language() == QLocale::C || of(named) != identifier)
        return std::nullopt;
    return named;
}

QString LocaleIdentifier::displayName(const QLocale& locale)
{
    return QStringLiteral("%1 (%2)").arg(
        nativeOrEnglish(locale.nativeLanguageName(), QLocale::languageToString(locale.language())),
        nativeOrEnglish(locale.nativeTerritoryName(), QLocale::territoryToString(locale.territory())));
}

} // namespace corvana
