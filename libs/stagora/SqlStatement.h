#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>

namespace corvana {

// One prepared, forward-only statement with its values bound in order. Every statement of
// the protocol database goes through here, so no text from a caller ever becomes SQL.
// A failure is logged with the statement and answered by false.
class SqlStatement
{
public:
    SqlStatement(const QSqlDatabase& db, const QString& sql);

    // Binds the values and runs the statement; a statement may be run again with new values.
    bool exec(std::initializer_list<QVariant> values = {});
    bool next() { return query_.next(); }
    QVariant value(int column) const { return query_.value(column); }
    qint64 lastInsertId() const { return query_.lastInsertId().toLongLong(); }
    // SQLite's own error code ("26" for a file that is no database), empty after success.
    QString nativeErrorCode() const;

private:
    QString sql_;
    QSqlQuery query_;
    bool prepared_ = false;
};

} // namespace corvana
