#pragma once

#include "platform/store/ObjectStore.h"
#include "tests/acquisition/link/QtPrinters.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

namespace corvana::test {

// A connection of the test's own to a store file, for writing old files and reading what
// the store left behind.
class RawFile
{
public:
    explicit RawFile(const QString& path)
    {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db_.setDatabaseName(path);
        EXPECT_TRUE(db_.open());
    }
    ~RawFile()
    {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(kName);
    }

    // Statements that end with ";" at a line end, as sqlite3's .dump writes them.
    void script(const QString& text)
    {
        for (const QString& statement : text.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
            if (statement.trimmed().isEmpty())
                continue;
            EXPECT_TRUE(QSqlQuery(db_).exec(statement)) << statement.toStdString();
        }
    }
    // The first column of the first row.
    QVariant scalar(const QString& sql)
    {
        QSqlQuery query(db_);
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }
    QStringList columns(const QString& table)
    {
        QSqlQuery query(db_);
        QStringList names;
        if (query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
            while (query.next())
                names.append(query.value(1).toString());
        }
        return names;
    }
    QSqlDatabase& db() { return db_; }

private:
    static inline const QString kName = QStringLiteral("store-test-raw");
    QSqlDatabase db_;
};

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Plain records of the model, set and read by attribute and relation name.
inline void set(StoredObject* record, const char* attribute, const QVariant& value)
{
    record->setValue(record->attributeIndex(QString::fromLatin1(attribute)), value);
}
inline QVariant get(const StoredObject* record, const char* attribute)
{
    return record->value(record->attributeIndex(QString::fromLatin1(attribute)));
}
inline void link(StoredObject* record, const char* relation, StoredObject* target)
{
    record->setLinked(record->toOneIndex(QString::fromLatin1(relation)), target);
}
inline StoredObject* linked(const StoredObject* record, const char* relation)
{
    return record->linked(record->toOneIndex(QString::fromLatin1(relation)));
}
inline QList<StoredObject*> members(const StoredObject* record, const char* list)
{
    return record->list(record->toManyIndex(QString::fromLatin1(list)));
}

} // namespace corvana::test
