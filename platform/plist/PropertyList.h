#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QFile;

namespace corvana {

class WriteFault;

// Property lists as QVariant: reads XML and binary plists, writes XML.
//
// Types: dict ⇄ QVariantMap or PlistDict, array ⇄ QVariantList (QStringList is written
// as an array too), string ⇄ QString, integer ⇄ qint64 (any Qt integer type on writing,
// up to INT64_MAX), real ⇄ double (float on writing), bool ⇄ bool, date ⇄ QDateTime
// (UTC, whole seconds, years 1 to 9999; see PlistDates.h), data ⇄ QByteArray. A date outside
// those years is refused, on reading as on writing, naming where it lies ("/patient_key/birthday").
//
// Key order: a QVariantMap is written in its (sorted) key order; a PlistDict in the
// order it holds. Reading gives QVariantMap unless KeepKeyOrder asks for PlistDict,
// which holds the keys in file order.
//
// Every function reports failure through an invalid result or false, with a reason in
// *error when given; a corrupt, empty or unreadable file never throws or crashes. Files that
// libplist could only end the program on are refused before it reads them (a binary key
// holding U+0000, nesting deeper than 256 levels, a binary plist expanding past 2^20 values;
// see PlistGuard.h).
class PropertyList
{
public:
    enum class Dictionaries { AsMap, KeepKeyOrder };

    static QVariant fromBytes(const QByteArray& bytes, QString* error = nullptr,
                              Dictionaries dictionaries = Dictionaries::AsMap);
    static QVariant readFile(const QString& path, QString* error = nullptr,
                             Dictionaries dictionaries = Dictionaries::AsMap);
    // For a file in a folder others may write in: reads only a regular file of this user's own,
    // never through a link or from a pipe, which would hold the read.
    static QVariant readOwnFile(const QString& path, QString* error = nullptr,
                                Dictionaries dictionaries = Dictionaries::AsMap);

    // An empty result means the value holds something a plist cannot (see *error).
    static QByteArray toXml(const QVariant& value, QString* error = nullptr);
    // Replaces the file atomically: a failed write leaves the old file as it was. Whatever stands at
    // the name (a link, a pipe) is replaced itself, never written through.
    static bool writeFile(const QString& path, const QVariant& value, QString* error = nullptr);
    // Replaces the file atomically with bytes that already hold a property list; the system's
    // cause of a failed write in *fault.
    static bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                           WriteFault* fault = nullptr);

private:
    static QVariant readOpened(QFile& file, const QString& path, QString* error, Dictionaries dictionaries);
};

} // namespace corvana
