#pragma once

#include "ecgcodes/CodeGroup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace corvana {

// Turns ECG interpretation codes into sentences in the user's language and offers the
// whole catalogue, grouped, for the term pickers. The texts are the Qt resources
// ":/Kadrith.bundle/CodeResources/ecgCode_<language>.plist".
//
// An instance is not shared between threads: each caller takes its own from
// shareCodeExchange() (the analysis thread and the review screens alike).
class Kadrith
{
public:
    // A fresh instance (language detected, texts read) that also becomes the kept one.
    static std::shared_ptr<Kadrith> shareCodeExchange();
    // "de", "en", "es", "fr", "hk" (traditional Chinese), "it", "ja", "tr", "zh" (simplified).
    static QStringList availableLanguageCodes();
    // The catalogue language for one preferred language such as "zh-Hant-TW" or "fr_CA".
    static QString languageCodeForPreferredLanguage(const QString& preferredLanguage);

    // Chooses the language from the user's first preferred language and loads its texts.
    Kadrith();

    const QString& currentLanguageCode() const { return currentLanguageCode_; }
    // Accepts only an available code (any case) and reloads; anything else is logged and ignored.
    void setCurrentLanguageCode(const QString& code);
    bool isAvailableLangCode(const QString& code) const;
    void reload();

    // Groups sorted by key; items in catalogue order.
    const QList<CodeGroup>& interpretationCodesGroupsArray() const { return groups_; }

    // The text of a code, or "" when the catalogue has none (first group in key order wins).
    QString stringFromCode(qint64 code) const;
    QString stringForCode(qint64 code) const { return stringFromCode(code); }
    // One text per code; codes may be numbers or numeric strings.
    QStringList interpretationCodesToStringsArray(const QVariantList& codes) const;

    // "A. B. " — each text as a sentence, with a trailing blank when anything was written.
    QString withInterpretationCodes(const QVariantList& codes) const;
    // "A. B. 1-1. 4-2." — the diagnosis text of a resting ECG, without a trailing blank.
    QString withInterpretationCodes(const QVariantList& codes, const QStringList& minnesotaCodes) const;

private:
    QString sentences(const QVariantList& codes) const;

    QString currentLanguageCode_;
    QList<CodeGroup> groups_;
};

} // namespace corvana
