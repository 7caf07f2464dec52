#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace corvana {

// A person's name set whole in a box: on one line where it fits, else broken at its spaces and
// hyphens onto as many lines as the box holds, each part of the name starting a line of its own
// where that fits. Only when no more lines fit are the letters made smaller, never below the
// capitals of `floor` (the text the name stands over). Only a name too long at that size is
// shortened, its last line ending in "…".
class NameLines
{
public:
    NameLines() = delete;

    struct Set
    {
        QFont font;
        QStringList lines;
        int lineHeight = 0; // each line's room, descenders included
        bool cut = false;   // the name did not fit whole
        QString whole;      // the name on one line
    };
    static Set fit(const QString& first, const QString& last, const QFont& font, const QFont& floor, const QSizeF& box);
};

} // namespace corvana
