#pragma once

#include <QList>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace corvana {

// A prepared, forward-only statement of the object store. Values are always bound, never
// written into the SQL; names in the SQL come from the object model alone. A failure is
// logged with the statement, and its text stays readable through lastError().
class StoreQuery
{
public:
    StoreQuery(const QSqlDatabase& db, const QString& sql);

    bool exec(const QList<QVariant>& values = {});
    bool next() { return query_.next(); }
    QVariant value(int column) const { return query_.value(column); }
    qint64 lastInsertId() const { return query_.lastInsertId().toLongLong(); }
    QString lastError() const;
    // The last failure with SQLite's result code; none after success.
    QSqlError error() const;
    // The last exec() or next() failed: a read that stops early stops here.
    bool failed() const { return error().isValid(); }

private:
    QSqlQuery query_;
    bool prepared_ = false;
};

} // namespace corvana
