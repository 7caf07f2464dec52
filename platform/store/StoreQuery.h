#pragma once

#include <QList>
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
    // SQLite's own error code ("26": not a database), empty after success.
    QString nativeErrorCode() const;

private:
    QSqlQuery query_;
    bool prepared_ = false;
};

} // namespace corvana
