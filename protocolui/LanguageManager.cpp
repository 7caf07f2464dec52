#include "protocolui/LanguageManager.h"

#include "protocolui/ProtocolEditorLog.h"

namespace corvana {

namespace {

const QString kBundle = QStringLiteral(":/Pravelo.bundle");
const QString kTable = QStringLiteral("Localized");
constexpr const char* kContext = "Localized";

} // namespace

LanguageManager& LanguageManager::shared()
{
    static LanguageManager manager{QLocale()};
    return manager;
}

LanguageManager::LanguageManager(const QLocale& locale)
{
    // The locale's languages in the user's order; English is the table every key has.
    if (!table_.load(locale, kTable, QStringLiteral("_"), kBundle)
        && !table_.load(kTable + QStringLiteral("_en"), kBundle))
        qCWarning(lcProtocolEditor) << "the protocol editor's texts are missing; keys are shown instead";
}

QString LanguageManager::text(const char* key) const
{
    const QString found = table_.translate(kContext, key);
    return found.isEmpty() ? QString::fromUtf8(key) : found;
}

} // namespace corvana
