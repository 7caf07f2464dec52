#pragma once

#include "platform/plist/PlistDict.h"
#include "platform/store/StoredValue.h"

#include <QList>
#include <QVariantMap>

#include <cstdint>

namespace corvana {

// One lead's resting ST reference: its ST template as "a|b|c", ST level (µV) and slope, and
// the Z, J and J+ms points. Main thread.
class StaticSTResultLead : public StoredObject
{
public:
    static inline const QString kEntity = QStringLiteral("StaticSTResultLead");

    explicit StaticSTResultLead(const EntityDescription& entity);

    // A new, unsaved record; the template's samples are kept as 16-bit values.
    static StaticSTResultLead* initWith(const QList<int>& samples, int16_t uv, float slope, int16_t z, int16_t j,
                                        int16_t jms);
    QList<int16_t> pointsTemplate() const;

    // The record in an exported test; the template travels as "template".
    PlistDict exportToDictionary();
    static StaticSTResultLead* importFromDictionary(const QVariantMap& dictionary);
    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("z", z);
        visit("j", j);
        visit("jms", jms);
        visit("slope", slope);
        visit("uv", uv);
        visit("template", templateData);
    }

    StoredValue<QString> templateData{this, u"templateData"};
    StoredValue<qint64> z{this, u"z"};
    StoredValue<qint64> j{this, u"j"};
    StoredValue<qint64> jms{this, u"jms"};
    StoredValue<qint64> uv{this, u"uv"};
    StoredValue<float> slope{this, u"slope"};
};

} // namespace corvana
