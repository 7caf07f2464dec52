#include "libs/stagora/ProtocolStore.h"

#include "libs/stagora/BuiltInProtocols.h"
#include "libs/stagora/ProtocolSchema.h"
#include "libs/stagora/SqlStatement.h"
#include "libs/stagora/StagoraLog.h"
#include "platform/documents/SharedFolder.h"
#include "platform/store/NoFollowDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

#include <atomic>
#include <limits>

namespace corvana {

namespace {

// SQLite's answers for a file that holds no readable database.
const QString kNotADatabaseCode = QStringLiteral("26");
const QString kCorruptCode = QStringLiteral("11");
// SQLite's name for a database of no file.
constexpr char kInMemory[] = ":memory:";

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("corvana.stagora.%1").arg(counter++);
}

// A stored integer beyond int is damage; cutting it down could make it look sound, so it
// reads as -1, which no duration or time rule accepts.
int storedInt(const QVariant& value)
{
    const qlonglong number = value.toLongLong();
    constexpr qlonglong kLowest = std::numeric_limits<int>::min();
    constexpr qlonglong kHighest = std::numeric_limits<int>::max();
    return number < kLowest || number > kHighest ? -1 : int(number);
}

} // namespace

ProtocolStore::ProtocolStore(const QString& filePath)
    : connectionName_(nextConnectionName())
{
    if (openFile(filePath)) {
        writable_ = true;
        return;
    }
    qCWarning(lcStagora) << "protocol database" << filePath
                         << "is not usable; working from the built-in protocols, changes are not kept";
    openBuiltInsInMemory();
}

ProtocolStore::~ProtocolStore()
{
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

bool ProtocolStore::openFile(const QString& filePath)
{
    // SQLite opens its files by name: a link there would have it write someone else's file; and
    // it makes them readable by others where a default ACL lets it.
    SharedFolder::prepareDatabase(filePath);
    if (!openConnection(filePath))
        return false;
    const Outcome outcome = prepareSchema();
    if (outcome != Outcome::NotADatabase)
        return outcome == Outcome::Ready;
    db_.close();
    if (!moveAside(filePath))
        return false;
    SharedFolder::prepareDatabase(filePath);
    return openConnection(filePath) && prepareSchema() == Outcome::Ready;
}

bool ProtocolStore::openConnection(const QString& databaseName)
{
    if (!db_.isValid())
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    // An in-memory database is no file: as a path it would be made at the top of the disk.
    const bool inMemory = databaseName == QLatin1String(kInMemory);
    db_.setDatabaseName(inMemory ? databaseName : NoFollowDatabase::uriFor(databaseName));
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(kBusyTimeoutMs));
    if (!db_.open()) {
        qCWarning(lcStagora) << "cannot open" << databaseName << ":" << db_.lastError().text();
        return false;
    }
    return SqlStatement(db_, QStringLiteral("PRAGMA foreign_keys = ON")).exec();
}

ProtocolStore::Outcome ProtocolStore::prepareSchema()
{
    QString errorCode;
    const int found = ProtocolSchema::version(db_, &errorCode);
    if (found < 0)
        return errorCode == kNotADatabaseCode || errorCode == kCorruptCode ? Outcome::NotADatabase : Outcome::Failed;
    if (found == ProtocolSchema::kVersion)
        return Outcome::Ready;
    // Another program may be migrating the same file: decide again under the write lock.
    const bool migrated = inTransaction([this] {
        const int version = ProtocolSchema::version(db_);
        if (version > ProtocolSchema::kVersion || version < 0) {
            qCWarning(lcStagora) << "protocol database has schema" << version << "; this program knows"
                                 << ProtocolSchema::kVersion;
            return false;
        }
        const bool fresh = version == 0;
        return ProtocolSchema::migrate(db_, version) && (!fresh || seedBuiltIns());
    });
    return migrated ? Outcome::Ready : Outcome::Failed;
}

bool ProtocolStore::moveAside(const QString& filePath)
{
    // Keep the unreadable file for whoever can make sense of it; never overwrite it.
    // Where the user's own link at the name leads, through the folder as opened, by the user's
    // own entries only.
    const QFileInfo file(SharedFolder::followed(filePath));
    const QString asideName = file.fileName() + QStringLiteral(".unreadable-")
                              + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!SharedFolder::existing(file.path()).rename(file.fileName(), asideName)) {
        qCWarning(lcStagora) << "cannot move the unreadable protocol database" << filePath << "aside";
        return false;
    }
    qCWarning(lcStagora) << "protocol database" << filePath << "is unreadable; kept as"
                         << file.dir().filePath(asideName) << "and a new one is made";
    return true;
}

void ProtocolStore::openBuiltInsInMemory()
{
    db_.close();
    if (openConnection(QLatin1String(kInMemory)))
        inTransaction([this] { return ProtocolSchema::migrate(db_, 0) && seedBuiltIns(); });
}

bool ProtocolStore::seedBuiltIns()
{
    for (const BuiltInProtocol& protocol : BuiltInProtocols::all()) {
        if (!insertProtocol(protocol.name, protocol.kind, protocol.deviceType, true, protocol.rows))
            return false;
    }
    return true;
}

QStringList ProtocolStore::names(ProtocolKind kind, DeviceType type) const
{
    SqlStatement query(db_, QStringLiteral("SELECT name FROM protocol WHERE kind = ? AND device_type = ? "
                                           "ORDER BY built_in DESC, id"));
    QStringList names;
    if (query.exec({int(kind), int(type)})) {
        while (query.next())
            names.append(query.value(0).toString());
    }
    return names;
}

std::optional<ProtocolStore::Entry> ProtocolStore::find(const QString& name, DeviceType type,
                                                        std::optional<ProtocolKind> kind) const
{
    SqlStatement query(db_, QStringLiteral("SELECT id, kind, built_in FROM protocol "
                                           "WHERE name = ? AND device_type = ? AND (? IS NULL OR kind = ?) "
                                           "ORDER BY kind"));
    const QVariant kindValue = kind ? QVariant(int(*kind)) : QVariant();
    if (!query.exec({name, int(type), kindValue, kindValue}) || !query.next())
        return std::nullopt;
    return Entry{query.value(0).toLongLong(), ProtocolKind(query.value(1).toInt()), query.value(2).toBool()};
}

ProtocolElements ProtocolStore::rows(const Entry& entry, DeviceType type) const
{
    SqlStatement query(db_, QStringLiteral("SELECT id, position, saving, seconds, load, grade, to_target, "
                                           "bp_first, bp_repeat, print_first, print_repeat "
                                           "FROM stage WHERE protocol_id = ? ORDER BY position"));
    ProtocolElements rows;
    if (!query.exec({entry.id}))
        return rows;
    const bool pretest = entry.kind == ProtocolKind::Pretest;
    const bool treadmill = type == DeviceType::Treadmill;
    while (query.next()) {
        auto row = std::make_shared<ZKStressProtocolElement>();
        const int position = storedInt(query.value(1));
        row->id = storedInt(query.value(0));
        row->pretestPost = pretest ? position : -1;
        row->saving = storedInt(query.value(2));
        row->stage = pretest ? 0 : position + 1;
        row->kmh_or_w = query.value(4).toFloat();
        row->mph = treadmill ? row->kmh_or_w / ZKStressProtocolElement::kKmhPerMph : 0.0f;
        row->grade = query.value(5).toFloat();
        row->kgm_min = treadmill ? 0.0f : row->kmh_or_w * ZKStressProtocolElement::kKgmPerMinPerWatt;
        row->second = storedInt(query.value(3));
        row->toTarget = storedInt(query.value(6));
        row->BPFirst = storedInt(query.value(7));
        row->BPRepeat = storedInt(query.value(8));
        row->PrintFirst = storedInt(query.value(9));
        row->PrintRepeat = storedInt(query.value(10));
        row->deviceType = type;
        rows.append(row);
    }
    return rows;
}

bool ProtocolStore::add(const QString& name, ProtocolKind kind, DeviceType type, bool builtIn,
                        const ProtocolElements& rows)
{
    return isWritableLogged() && inTransaction([&] { return insertProtocol(name, kind, type, builtIn, rows); });
}

bool ProtocolStore::replaceRows(const Entry& entry, const ProtocolElements& rows)
{
    return isWritableLogged() && inTransaction([&] {
        return SqlStatement(db_, QStringLiteral("DELETE FROM stage WHERE protocol_id = ?")).exec({entry.id})
            && insertRows(entry.id, rows);
    });
}

bool ProtocolStore::remove(const Entry& entry)
{
    // The stages go with it (ON DELETE CASCADE).
    return isWritableLogged() && inTransaction([&] {
        return SqlStatement(db_, QStringLiteral("DELETE FROM protocol WHERE id = ?")).exec({entry.id});
    });
}

QString ProtocolStore::selected(DeviceType type, ProtocolKind kind) const
{
    SqlStatement query(db_, QStringLiteral("SELECT name FROM selected_protocol WHERE device_type = ? AND kind = ?"));
    if (!query.exec({int(type), int(kind)}) || !query.next())
        return {};
    return query.value(0).toString();
}

bool ProtocolStore::setSelected(DeviceType type, ProtocolKind kind, const QString& name)
{
    return isWritableLogged() && inTransaction([&] {
        return SqlStatement(db_, QStringLiteral("INSERT OR REPLACE INTO selected_protocol (device_type, kind, name) "
                                                "VALUES (?, ?, ?)"))
            .exec({int(type), int(kind), name});
    });
}

bool ProtocolStore::insertProtocol(const QString& name, ProtocolKind kind, DeviceType type, bool builtIn,
                                   const ProtocolElements& rows)
{
    SqlStatement insert(db_, QStringLiteral("INSERT INTO protocol (name, kind, device_type, built_in) "
                                            "VALUES (?, ?, ?, ?)"));
    return insert.exec({name, int(kind), int(type), builtIn}) && insertRows(insert.lastInsertId(), rows);
}

bool ProtocolStore::insertRows(qint64 protocolId, const ProtocolElements& rows)
{
    SqlStatement insert(db_, QStringLiteral("INSERT INTO stage (protocol_id, position, saving, seconds, load, "
                                            "grade, to_target, bp_first, bp_repeat, print_first, print_repeat) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int position = 0; position < rows.size(); ++position) {
        const ZKStressProtocolElement& row = *rows[position];
        if (!insert.exec({protocolId, position, row.saving, row.second, double(row.kmh_or_w), double(row.grade),
                          row.toTarget, row.BPFirst, row.BPRepeat, row.PrintFirst, row.PrintRepeat}))
            return false;
    }
    return true;
}

bool ProtocolStore::isWritableLogged() const
{
    if (!writable_)
        qCWarning(lcStagora) << "protocol database is not writable; the change is refused";
    return writable_;
}

bool ProtocolStore::inTransaction(const std::function<bool()>& work)
{
    if (!SqlStatement(db_, QStringLiteral("BEGIN IMMEDIATE")).exec())
        return false;
    if (work() && SqlStatement(db_, QStringLiteral("COMMIT")).exec())
        return true;
    SqlStatement(db_, QStringLiteral("ROLLBACK")).exec();
    return false;
}

} // namespace corvana
