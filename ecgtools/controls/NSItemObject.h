#pragma once

#include <QList>
#include <QString>

namespace corvana {

// One entry of a pull-down list: the text shown and the value it stands for.
class NSItemObject
{
public:
    NSItemObject() = default;
    NSItemObject(const QString& str, float inner) : m_inner(inner), m_str(str) {}

    float inner() const { return m_inner; }
    void setInner(float inner) { m_inner = inner; }
    QString str() const { return m_str; }
    void setStr(const QString& str) { m_str = str; }

    friend bool operator==(const NSItemObject&, const NSItemObject&) = default;

private:
    float m_inner = 0;
    QString m_str;
};

using NSItemObjects = QList<NSItemObject>;

} // namespace corvana
