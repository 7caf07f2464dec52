#include "ecgcodes/Kadrith.h"

#include "platform/plist/PropertyList.h"

#include <QLocale>
#include <QLoggingCategory>

#include <mutex>

namespace corvana {

Q_LOGGING_CATEGORY(lcCodes, "corvana.ecgcodes")

namespace {

const QString kEnglish = QStringLiteral("en");
const QString kSimplifiedChinese = QStringLiteral("zh");
const QString kTraditionalChinese = QStringLiteral("hk");

// Resource names are lower case: a code given as "EN" must still find ecgCode_en.plist
// on a case-sensitive file system.
QString catalogueResource(const QString& languageCode)
{
    return QStringLiteral(":/Kadrith.bundle/CodeResources/ecgCode_%1.plist").arg(languageCode.toLower());
}

QString firstPreferredLanguage()
{
    return QLocale::system().uiLanguages().value(0);
}

void appendSentence(QString& text, const QString& sentence)
{
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    text += sentence;
    text += QLatin1Char('.');
}

} // namespace

std::shared_ptr<Kadrith> Kadrith::shareCodeExchange()
{
    // The analysis thread and the screens both ask for an instance; the kept one is
    // swapped under a lock so that two callers never race on it.
    static std::mutex keptMutex;
    static std::shared_ptr<Kadrith> kept;
    auto fresh = std::make_shared<Kadrith>();
    std::scoped_lock lock(keptMutex);
    kept = fresh;
    return fresh;
}

QStringList Kadrith::availableLanguageCodes()
{
    return {QStringLiteral("de"), kEnglish, QStringLiteral("es"), QStringLiteral("fr"), kTraditionalChinese,
            QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("tr"), kSimplifiedChinese};
}

QString Kadrith::languageCodeForPreferredLanguage(const QString& preferredLanguage)
{
    // Chinese goes by script: Taiwan, Hong Kong and Macao (zh-TW, zh_HK.UTF-8 ...) and
    // any explicit Hant read traditional characters, everything else simplified.
    const QLocale locale(preferredLanguage);
    if (locale.language() == QLocale::Chinese)
        return locale.script() == QLocale::TraditionalHanScript ? kTraditionalChinese : kSimplifiedChinese;
    const QString code = preferredLanguage.left(2).toLower();
    return availableLanguageCodes().contains(code) ? code : kEnglish;
}

Kadrith::Kadrith() : currentLanguageCode_(languageCodeForPreferredLanguage(firstPreferredLanguage()))
{
    reload();
}

void Kadrith::setCurrentLanguageCode(const QString& code)
{
    if (!isAvailableLangCode(code)) {
        qCWarning(lcCodes).noquote() << QStringLiteral("%1 is NOT available language code.").arg(code);
        return;
    }
    currentLanguageCode_ = code;
    reload();
}

bool Kadrith::isAvailableLangCode(const QString& code) const
{
    return availableLanguageCodes().contains(code.toLower());
}

void Kadrith::reload()
{
    groups_.clear();
    const QString path = catalogueResource(currentLanguageCode_);
    QString error;
    const QVariant root = corvana::PropertyList::readFile(path, &error);
    if (root.typeId() != QMetaType::QVariantMap) {
        qCWarning(lcCodes).noquote() << "code texts not loaded:" << (error.isEmpty() ? path + " is no dictionary" : error);
        return;
    }
    // QVariantMap walks its keys in plain string order, the order the pickers show.
    const QVariantMap catalogue = root.toMap();
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantList) {
            qCWarning(lcCodes).noquote() << "code group" << it.key() << "is not a list; left out";
            continue;
        }
        groups_.append(CodeGroup(it.key(), it.value().toStringList()));
    }
}

QString Kadrith::stringFromCode(qint64 code) const
{
    for (const CodeGroup& group : groups_) {
        for (const CodeItem& item : group.items()) {
            if (item.interpretationCode() == code)
                return item.itemString();
        }
    }
    return {};
}

QStringList Kadrith::interpretationCodesToStringsArray(const QVariantList& codes) const
{
    QStringList texts;
    texts.reserve(codes.size());
    for (const QVariant& code : codes)
        texts.append(stringFromCode(code.toLongLong()));
    return texts;
}

QString Kadrith::sentences(const QVariantList& codes) const
{
    QString text;
    for (const QString& sentence : interpretationCodesToStringsArray(codes))
        appendSentence(text, sentence);
    return text;
}

QString Kadrith::withInterpretationCodes(const QVariantList& codes) const
{
    QString text = sentences(codes);
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    return text;
}

QString Kadrith::withInterpretationCodes(const QVariantList& codes, const QStringList& minnesotaCodes) const
{
    QString text = sentences(codes);
    for (const QString& minnesotaCode : minnesotaCodes)
        appendSentence(text, minnesotaCode);
    return text;
}

} // namespace corvana
