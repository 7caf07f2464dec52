/*
 * Carries dates through libplist as slot numbers, each a count of seconds from the plist epoch,
 * while the real dates stay in lists here. For writing, slotFor() hands out the nodes and
 * writtenInto() then puts the real dates into the finished XML. For reading, takenFrom() must
 * first swap the dates in the XML for slots, and the text it returns is what is to be parsed;
 * dateOf() then leads each node back to its original text. Without takenFrom(), dateOf() takes the
 * node's own value from its binary form.
 */
#include "platform/plist/PlistDates.h"

#include "platform/plist/XmlTags.h"

#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <memory>

namespace corvana {

namespace {

constexpr int kFirstYear = PlistDates::kFirstYear;
constexpr int kLastYear = PlistDates::kLastYear;
// Far past the years held, and near enough for the milliseconds to fit 64 bits.
constexpr double kFarSeconds = 1e12;
constexpr double kMillisecondsPerSecond = 1000.0;

// Plist dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime& plistEpoch()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}

// The XML with each date element, whole, replaced by <date>, the text `replace` makes of its
// own text, and </date>.
QByteArray replaceDates(const QByteArray& xml, const std::function<QByteArray(const QByteArray&)>& replace)
{
    QByteArray result;
    qsizetype copied = 0;
    // -1 is below any value of `copied`, so a closing tag without an opening one fails the test
    // below and its text is copied unchanged.
    qsizetype open = -1;
    qsizetype textAt = 0;
    XmlTags::visit(xml, [&](const XmlTags::Tag& tag) {
        if (tag.name != "date")
            return;
        if (!tag.closing && !tag.empty) {
            open = tag.start;
            textAt = tag.end;
            return;
        }
        // An empty element has no opening tag before it, so it is replaced from its own start, and
        // comes out as a pair of tags.
        const qsizetype start = tag.empty ? tag.start : open;
        if (start < copied) // a closing tag with none open: libplist refuses the text
            return;
        const QByteArray text = tag.empty ? QByteArray() : xml.mid(textAt, tag.start - textAt);
        result += xml.mid(copied, start - copied) + "<date>" + replace(text) + "</date>";
        copied = tag.end;
        open = -1;
    });
    return result + xml.mid(copied);
}

} // namespace

bool PlistDates::holds(const QDateTime& date)
{
    // The year is judged in UTC, as textOf() writes it: a local time shortly after New Year may
    // still belong to the year before.
    const int year = date.toUTC().date().year();
    return date.isValid() && year >= kFirstYear && year <= kLastYear;
}

QByteArray PlistDates::textOf(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(), day.day(), time.hour(),
                             time.minute(), time.second())
        .toLatin1();
}

plist_t PlistDates::slotFor(const QDateTime& date)
{
    // The slot is the index in written_, so entries must keep their places until writtenInto() has
    // run. The third date gets slot 2 and stands in the XML as 2001-01-01T00:00:02Z.
    written_.append(date);
    return plist_new_date(int32_t(written_.size() - 1), 0);
}

QByteArray PlistDates::writtenInto(const QByteArray& xml) const
{
    return replaceDates(xml, [this](const QByteArray& text) {
        // The seconds from the epoch are the index again: 2001-01-01T00:00:02Z leads to
        // written_[2]. A number outside the list leaves the text as it stands.
        const qint64 slot = plistEpoch().secsTo(parsed(text));
        return slot >= 0 && slot < written_.size() ? textOf(written_[slot]) : text;
    });
}

QByteArray PlistDates::takenFrom(const QByteArray& xml)
{
    // Set even when the XML holds no date: from here on dateOf() reads each node as a slot.
    readXml_ = true;
    return replaceDates(xml, [this](const QByteArray& text) {
        // Appended before the slot is made, so that size() - 1 is this text's own index. Trimmed
        // because parsed() accepts no space around the date.
        texts_.append(text.trimmed());
        return textOf(slotDate(texts_.size() - 1));
    });
}

// `why` must point to a string; it is written only when no date is returned.
QDateTime PlistDates::dateOf(plist_t node, QString* why) const
{
    return readXml_ ? fromSlot(node, why) : fromBinary(node, why);
}

QDateTime PlistDates::parsed(const QByteArray& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})Z$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return {};
    const auto part = [&match](int n) { return match.captured(n).toInt(); };
    const QDate day(part(1), part(2), part(3));
    const QTime time(part(4), part(5), part(6));
    const QDateTime date(day, time, Qt::UTC);
    // The form alone lets 2023-02-30 through, which QDate finds invalid. The time needs its own
    // test, because QDateTime turns an invalid time on a valid day into midnight.
    return day.isValid() && time.isValid() && holds(date) ? date : QDateTime();
}

QDateTime PlistDates::slotDate(qsizetype slot)
{
    return plistEpoch().addSecs(slot);
}

QDateTime PlistDates::fromSlot(plist_t node, QString* why) const
{
    int32_t slot = 0;
    int32_t microseconds = 0;
    plist_get_date_val(node, &slot, &microseconds);
    // Slots are whole seconds, so a fraction cannot come from takenFrom().
    if (slot < 0 || slot >= texts_.size() || microseconds != 0) {
        *why = QStringLiteral("a date not found in the text");
        return {};
    }
    const QDateTime date = parsed(texts_[slot]);
    if (!date.isValid())
        *why = QStringLiteral("date \"%1\" is none a property list holds (YYYY-MM-DDTHH:MM:SSZ, years %2 to %3)")
                   .arg(QString::fromLatin1(texts_[slot]))
                   .arg(kFirstYear)
                   .arg(kLastYear);
    return date;
}

// The node is written out as a binary plist of its own and the seconds are read from there as the
// full double.
QDateTime PlistDates::fromBinary(plist_t node, QString* why)
{
    // A lone date's binary form: the 8-byte header, the date object (33, then the float
    // big-endian), its offset and the trailer.
    constexpr qsizetype kObjectAt = 8;
    constexpr uchar kDateMarker = 0x33;
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    // Frees libplist's buffer on leaving the function; it must outlive the read of the double.
    const std::unique_ptr<char, void (*)(char*)> owner(bytes, plist_to_bin_free);
    const bool found = bytes && length >= kObjectAt + 1 + sizeof(double) && uchar(bytes[kObjectAt]) == kDateMarker;
    // NaN stands for a date that was not found: it fails the comparison below, as an infinity
    // does, and ends as an invalid date.
    const double seconds = found ? qFromBigEndian<double>(bytes + kObjectAt + 1) : std::nan("");
    // The bound is tested before the conversion, as llround() has no defined result for a number
    // beyond 64 bits. 86400.5 seconds become 86400500 ms, half a second into 2001-01-02.
    const QDateTime date = std::abs(seconds) < kFarSeconds
                               ? plistEpoch().addMSecs(qint64(std::llround(seconds * kMillisecondsPerSecond)))
                               : QDateTime();
    if (!holds(date))
        *why = QStringLiteral("date of %1 seconds from 2001 is out of range (years %2 to %3)")
                   .arg(seconds)
                   .arg(kFirstYear)
                   .arg(kLastYear);
    return holds(date) ? date : QDateTime();
}

} // namespace corvana
