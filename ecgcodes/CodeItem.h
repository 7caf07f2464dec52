#pragma once

#include <QString>

namespace corvana {

// One interpretation statement: its numeric code and its text in the current language.
class CodeItem
{
public:
    CodeItem() = default;
    CodeItem(qint64 interpretationCode, const QString& itemString)
        : interpretationCode_(interpretationCode), itemString_(itemString)
    {
    }

    qint64 interpretationCode() const { return interpretationCode_; }
    void setInterpretationCode(qint64 code) { interpretationCode_ = code; }

    const QString& itemString() const { return itemString_; }
    void setItemString(const QString& text) { itemString_ = text; }

private:
    qint64 interpretationCode_ = 0;
    QString itemString_;
};

} // namespace corvana
