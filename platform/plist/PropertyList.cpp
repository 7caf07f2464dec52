#include "platform/plist/PropertyList.h"

#include "platform/documents/ReplacingFile.h"
#include "platform/documents/SharedFolder.h"
#include "platform/plist/PlistDates.h"
#include "platform/plist/PlistDict.h"
#include "platform/plist/PlistGuard.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>

#include <plist/plist.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPlist, "corvana.platform.plist")

namespace corvana {

namespace {

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

QString takeCString(char* text)
{
    const QString result = QString::fromUtf8(text);
    std::free(text);
    return result;
}

// Turns a libplist tree into QVariant; on failure gives an invalid value and says where and why.
class VariantReader
{
public:
    VariantReader(const PlistDates& dates, PropertyList::Dictionaries dictionaries)
        : dates_(dates), dictionaries_(dictionaries)
    {
    }

    QVariant read(plist_t node)
    {
        QVariant value = readNode(node);
        return error_.isEmpty() ? value : QVariant();
    }
    // Where the value that failed lies, as "/patient_key/birthday", and why.
    QString error() const { return where_.isEmpty() ? error_ : where_ + QStringLiteral(": ") + error_; }

private:
    QVariant readNode(plist_t node)
    {
        switch (plist_get_node_type(node)) {
        case PLIST_DICT:
            return dict(node);
        case PLIST_ARRAY:
            return array(node);
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return value != 0;
        }
        case PLIST_UINT:
        case PLIST_UID: {
            // libplist keeps every integer as 64 bits; plist integers are signed.
            uint64_t value = 0;
            if (plist_get_node_type(node) == PLIST_UID)
                plist_get_uid_val(node, &value);
            else
                plist_get_uint_val(node, &value);
            return static_cast<qint64>(value);
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return value;
        }
        case PLIST_STRING: {
            // Read by pointer and length: a string may hold a NUL, which the copying
            // accessor of libplist treats as a broken invariant and aborts on.
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return QString::fromUtf8(text, qsizetype(length));
        }
        case PLIST_DATE:
            return date(node);
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            return QByteArray(bytes, qsizetype(length));
        }
        case PLIST_KEY: // only ever met as a dictionary key, read by the dictionary
        case PLIST_NONE:
            break;
        }
        return {};
    }

    QVariant dict(plist_t node)
    {
        PlistDict ordered;
        QVariantMap sorted;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        while (error_.isEmpty()) {
            // The key is copied as a C string and checked against its stored length: safe only
            // because PlistGuard has refused keys holding a NUL (libplist 2.2 has no accessor
            // that reads a key by pointer and length; plist_get_string_ptr answers strings only).
            char* key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, it, &key, &child);
            if (!key)
                break;
            const QString name = takeCString(key);
            const QVariant value = readNode(child);
            if (!error_.isEmpty())
                where_.prepend(QLatin1Char('/') + name);
            if (dictionaries_ == PropertyList::Dictionaries::KeepKeyOrder)
                ordered.insert(name, value);
            else
                sorted.insert(name, value);
        }
        std::free(it);
        if (dictionaries_ == PropertyList::Dictionaries::KeepKeyOrder)
            return QVariant::fromValue(ordered);
        return sorted;
    }

    QVariant array(plist_t node)
    {
        const uint32_t count = plist_array_get_size(node);
        QVariantList list;
        list.reserve(count);
        for (uint32_t i = 0; i < count && error_.isEmpty(); ++i) {
            list.append(readNode(plist_array_get_item(node, i)));
            if (!error_.isEmpty())
                where_.prepend(QStringLiteral("/%1").arg(i));
        }
        return list;
    }

    // A date is never read as another: one a property list cannot hold fails the whole read.
    QVariant date(plist_t node) { return dates_.dateOf(node, &error_); }

    const PlistDates& dates_;
    const PropertyList::Dictionaries dictionaries_;
    QString error_;
    QString where_; // made as a failure unwinds: nothing is spent on it otherwise
};

// Builds the libplist tree for a value; on failure returns null and says where.
class PlistBuilder
{
public:
    PlistBuilder(PlistDates& dates, QString* error) : dates_(dates), error_(error) {}

    PlistPtr build(const QVariant& value, const QString& where)
    {
        if (value.metaType() == QMetaType::fromType<PlistDict>())
            return dict(value.value<PlistDict>().items(), where);
        switch (value.typeId()) {
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            QList<PlistDict::Item> items;
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                items.append({it.key(), it.value()});
            return dict(items, where);
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return array(value.toList(), where);
        case QMetaType::QString:
            return PlistPtr(plist_new_string(value.toString().toUtf8().constData()));
        case QMetaType::Bool:
            return PlistPtr(plist_new_bool(value.toBool()));
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar:
            return PlistPtr(plist_new_uint(static_cast<uint64_t>(value.toLongLong())));
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
            return unsignedInteger(value.toULongLong(), where);
        case QMetaType::Double:
        case QMetaType::Float:
            return PlistPtr(plist_new_real(value.toDouble()));
        case QMetaType::QDateTime:
            return date(value.toDateTime(), where);
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return PlistPtr(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
        }
        default:
            break;
        }
        return fail(where, QStringLiteral("a property list cannot hold a value of type %1")
                               .arg(value.isValid() ? value.typeName() : "null"));
    }

private:
    PlistPtr dict(const QList<PlistDict::Item>& items, const QString& where)
    {
        PlistPtr node(plist_new_dict());
        for (const PlistDict::Item& item : items) {
            PlistPtr child = build(item.second, where + QLatin1Char('/') + item.first);
            if (!child)
                return nullptr;
            plist_dict_set_item(node.get(), item.first.toUtf8().constData(), child.release());
        }
        return node;
    }

    PlistPtr array(const QVariantList& list, const QString& where)
    {
        PlistPtr node(plist_new_array());
        for (qsizetype i = 0; i < list.size(); ++i) {
            PlistPtr child = build(list[i], where + QStringLiteral("/%1").arg(i));
            if (!child)
                return nullptr;
            plist_array_append_item(node.get(), child.release());
        }
        return node;
    }

    // libplist writes 64-bit integers as signed; anything larger would come back negative.
    PlistPtr unsignedInteger(quint64 value, const QString& where)
    {
        if (value > quint64(std::numeric_limits<qint64>::max()))
            return fail(where, QStringLiteral("integer %1 is too large").arg(value));
        return PlistPtr(plist_new_uint(value));
    }

    PlistPtr date(const QDateTime& value, const QString& where)
    {
        if (!value.isValid())
            return fail(where, QStringLiteral("invalid date"));
        if (!PlistDates::holds(value))
            return fail(where, QStringLiteral("date %1 is out of range (years %2 to %3)")
                                   .arg(QString::fromLatin1(PlistDates::textOf(value)))
                                   .arg(PlistDates::kFirstYear)
                                   .arg(PlistDates::kLastYear));
        return PlistPtr(dates_.slotFor(value));
    }

    PlistPtr fail(const QString& where, const QString& message)
    {
        setError(error_, where.isEmpty() ? message : where + QStringLiteral(": ") + message);
        return nullptr;
    }

    PlistDates& dates_;
    QString* error_;
};

} // namespace

QVariant PropertyList::fromBytes(const QByteArray& bytes, QString* error, Dictionaries dictionaries)
{
    if (bytes.trimmed().isEmpty()) {
        setError(error, QStringLiteral("empty property list"));
        return {};
    }
    if (quint64(bytes.size()) > std::numeric_limits<uint32_t>::max()) {
        setError(error, QStringLiteral("property list too large"));
        return {};
    }
    // libplist ends the program on some hostile input instead of failing; see PlistGuard.h.
    if (const QString refusal = PlistGuard::refusal(bytes); !refusal.isEmpty()) {
        qCWarning(lcPlist).noquote() << "property list refused:" << refusal;
        setError(error, refusal + QStringLiteral("; refused"));
        return {};
    }
    PlistDates dates;
    const bool binary = plist_is_binary(bytes.constData(), uint32_t(bytes.size())) != 0;
    const QByteArray parsed = binary ? bytes : dates.takenFrom(bytes);
    plist_t root = nullptr;
    plist_from_memory(parsed.constData(), uint32_t(parsed.size()), &root);
    PlistPtr owner(root);
    if (!root) {
        setError(error, QStringLiteral("not a valid XML or binary property list"));
        return {};
    }
    VariantReader reader(dates, dictionaries);
    QVariant value = reader.read(root);
    if (!value.isValid())
        setError(error, reader.error());
    return value;
}

QVariant PropertyList::readFile(const QString& path, QString* error, Dictionaries dictionaries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, path + QStringLiteral(": ") + file.errorString());
        return {};
    }
    return readOpened(file, path, error, dictionaries);
}

QVariant PropertyList::readOwnFile(const QString& path, QString* error, Dictionaries dictionaries)
{
    QString name;
    const int fd = SharedFolder::parentOf(path, &name).openOwn(name, O_RDONLY);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = errno == EPERM ? QStringLiteral("not a file of this user's own")
                                              : QString::fromLocal8Bit(std::strerror(errno));
        setError(error, path + QStringLiteral(": ") + reason);
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    return readOpened(file, path, error, dictionaries);
}

QVariant PropertyList::readOpened(QFile& file, const QString& path, QString* error, Dictionaries dictionaries)
{
    QString reason;
    QVariant value = fromBytes(file.readAll(), &reason, dictionaries);
    if (!value.isValid())
        setError(error, path + QStringLiteral(": ") + reason);
    return value;
}

QByteArray PropertyList::toXml(const QVariant& value, QString* error)
{
    PlistDates dates;
    PlistPtr root = PlistBuilder(dates, error).build(value, QString());
    if (!root)
        return {};
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) {
        setError(error, QStringLiteral("could not write the property list as XML"));
        return {};
    }
    const QByteArray result = dates.writtenInto(QByteArray(xml, qsizetype(length)));
    plist_to_xml_free(xml);
    return result;
}

bool PropertyList::writeFile(const QString& path, const QVariant& value, QString* error)
{
    const QByteArray xml = toXml(value, error);
    return !xml.isEmpty() && writeBytes(path, xml, error);
}

bool PropertyList::writeBytes(const QString& path, const QByteArray& bytes, QString* error, WriteFault* fault)
{
    ReplacingFile file(path);
    if (file.open() && file.write(bytes) == bytes.size() && file.commit())
        return true;
    setError(error, path + QStringLiteral(": ") + file.errorString());
    if (fault)
        *fault = file.fault();
    return false;
}

} // namespace corvana
