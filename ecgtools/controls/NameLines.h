#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace corvana {

// A person's name set whole in a box, as the printed page header sets it: on one line where it
// fits, else the first and last name each on a line of its own; the letters made smaller, down to
// `smallest` pixels, before either is given up. Only a name too long at that size is shortened,
// its lines ending in "…".
class NameLines
{
public:
    NameLines() = delete;

    struct Set
    {
        QFont font;
        QStringList lines; // one, or the first and the last name
        qreal lineHeight = 0;
        bool cut = false; // the name did not fit whole
    };
    static Set fit(const QString& first, const QString& last, const QFont& font, const QSizeF& box, int smallest);
};

} // namespace corvana
