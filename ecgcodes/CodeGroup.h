#pragma once

#include "ecgcodes/CodeItem.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvana {

// One group of the code catalogue as the term pickers show it. The key is a sort tag,
// a blank and the shown name ("03 Rhythm"); items stay in catalogue order.
class CodeGroup
{
public:
    CodeGroup() = default;
    // Builds the group from its key and its "code-text" strings; a string that is not
    // exactly one code, one hyphen and one text is left out.
    CodeGroup(const QString& key, const QStringList& codeTexts);

    const QString& key() const { return key_; }
    void setKey(const QString& key) { key_ = key; }

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    const QList<CodeItem>& items() const { return items_; }
    QList<CodeItem>& items() { return items_; }
    void setItems(const QList<CodeItem>& items) { items_ = items; }

private:
    QString key_;
    QString name_;
    QList<CodeItem> items_;
};

} // namespace corvana
