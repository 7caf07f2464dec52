#pragma once

#include <QList>
#include <QString>

namespace corvana {

// One choice of a selector button: the text shown and handed on, and the short key that is
// stored and put into the picture names.
class ControlButtonSelector
{
public:
    ControlButtonSelector() = default;
    ControlButtonSelector(const QString& name, const QString& imageExtKey) : name_(name), imageExtKey_(imageExtKey) {}

    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    QString imageExtKey() const { return imageExtKey_; }
    void setImageExtKey(const QString& key) { imageExtKey_ = key; }

private:
    QString name_;
    QString imageExtKey_;
};

using ControlButtonSelectors = QList<ControlButtonSelector>;

} // namespace corvana
