#include "platform/plist/PropertyList.h"

#include "platform/documents/ReplacingFile.h"
#include "platform/documents/SharedFolder.h"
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

// Plist dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime& plistEpoch()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}

constexpr qint64 kMicrosecondsPerMillisecond = 1000;
constexpr qint64 kMillisecondsPerSecond = 1000;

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

QVariant toVariant(plist_t node, PropertyList::Dictionaries dictionaries);

QVariant dictToVariant(plist_t node, PropertyList::Dictionaries dictionaries)
{
    PlistDict ordered;
    QVariantMap sorted;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    for (;;) {
        // The key is copied as a C string and checked against its stored length: safe only
        // because PlistGuard has refused keys holding a NUL (libplist 2.2 has no accessor
        // that reads a key by pointer and length; plist_get_string_ptr answers strings only).
        char* key = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, it, &key, &child);
        if (!key)
            break;
        const QString name = takeCString(key);
        const QVariant value = toVariant(child, dictionaries);
        if (dictionaries == PropertyList::Dictionaries::KeepKeyOrder)
            ordered.insert(name, value);
        else
            sorted.insert(name, value);
    }
    std::free(it);
    if (dictionaries == PropertyList::Dictionaries::KeepKeyOrder)
        return QVariant::fromValue(ordered);
    return sorted;
}

QVariant arrayToVariant(plist_t node, PropertyList::Dictionaries dictionaries)
{
    const uint32_t count = plist_array_get_size(node);
    QVariantList list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        list.append(toVariant(plist_array_get_item(node, i), dictionaries));
    return list;
}

QVariant toVariant(plist_t node, PropertyList::Dictionaries dictionaries)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return dictToVariant(node, dictionaries);
    case PLIST_ARRAY:
        return arrayToVariant(node, dictionaries);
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
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return plistEpoch().addMSecs(qint64(seconds) * kMillisecondsPerSecond
                                     + microseconds / kMicrosecondsPerMillisecond);
    }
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

// Builds the libplist tree for a value; on failure returns null and says where.
class PlistBuilder
{
public:
    explicit PlistBuilder(QString* error) : error_(error) {}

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
        const qint64 seconds = plistEpoch().secsTo(value);
        if (seconds < std::numeric_limits<int32_t>::min()
            || seconds > std::numeric_limits<int32_t>::max())
            return fail(where, QStringLiteral("date %1 is out of range")
                                   .arg(value.toString(Qt::ISODate)));
        return PlistPtr(plist_new_date(int32_t(seconds), 0));
    }

    PlistPtr fail(const QString& where, const QString& message)
    {
        setError(error_, where.isEmpty() ? message : where + QStringLiteral(": ") + message);
        return nullptr;
    }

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
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    PlistPtr owner(root);
    if (!root) {
        setError(error, QStringLiteral("not a valid XML or binary property list"));
        return {};
    }
    return toVariant(root, dictionaries);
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
    PlistPtr root = PlistBuilder(error).build(value, QString());
    if (!root)
        return {};
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) {
        setError(error, QStringLiteral("could not write the property list as XML"));
        return {};
    }
    QByteArray result(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return result;
}

bool PropertyList::writeFile(const QString& path, const QVariant& value, QString* error)
{
    const QByteArray xml = toXml(value, error);
    return !xml.isEmpty() && writeBytes(path, xml, error);
}

bool PropertyList::writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    ReplacingFile file(path);
    if (file.open() && file.write(bytes) == bytes.size() && file.commit())
        return true;
    setError(error, path + QStringLiteral(": ") + file.errorString());
    return false;
}

} // namespace corvana
