#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <plist/plist.h>

namespace corvana {

// Dates past libplist 2.2, whose API carries only 32-bit seconds from 2001 (1932-12-13 to
// 2069-01-19) and whose XML reader makes some other date of a text it cannot parse. In a tree a date is a slot:
// a date node whose seconds after 2001 number it in a list kept here, and here its XML text is
// written and read. A binary plist's dates are read whole from their 8-byte float seconds.
//
// A property list holds the dates of the years 1 to 9999 (UTC), which the four-digit year of
// the XML form can write, to the second: every birthday the patient form offers and the date of
// any test fit. One object per tree read or written.
class PlistDates
{
public:
    static constexpr int kFirstYear = 1;
    static constexpr int kLastYear = 9999;

    static bool holds(const QDateTime& date);
    // The date as the XML form writes it: "YYYY-MM-DDTHH:MM:SSZ".
    static QByteArray textOf(const QDateTime& date);

    // Writing: a slot for a date that holds().
    plist_t slotFor(const QDateTime& date);
    // libplist's XML of a tree of slots, each with its date's text.
    QByteArray writtenInto(const QByteArray& xml) const;

    // Reading XML: the text with each date element's text kept here and a slot put in its place.
    QByteArray takenFrom(const QByteArray& xml);
    // The date a node read stands for; an invalid one, with the reason, when the text or the
    // float is no date a property list holds.
    QDateTime dateOf(plist_t node, QString* why) const;

private:
    static QDateTime parsed(const QByteArray& text);
    static QDateTime slotDate(qsizetype slot);
    QDateTime fromSlot(plist_t node, QString* why) const;
    static QDateTime fromBinary(plist_t node, QString* why);

    QList<QDateTime> written_;
    QList<QByteArray> texts_;
    bool readXml_ = false;
};

} // namespace corvana
