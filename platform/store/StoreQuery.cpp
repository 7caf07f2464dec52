#include "platform/store/StoreQuery.h"

#include "platform/store/StoreLog.h"

#include <QSqlError>

namespace corvana {

StoreQuery::StoreQuery(const QSqlDatabase& db, const QString& sql)
    : query_(db)
{
    query_.setForwardOnly(true);
    prepared_ = query_.prepare(sql);
    if (!prepared_)
        qCWarning(lcStore) << "cannot prepare" << sql << ":" << lastError();
}

bool StoreQuery::exec(const QList<QVariant>& values)
{
    if (!prepared_)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        query_.bindValue(int(i), values[i]);
    const bool done = query_.exec();
    if (!done)
        qCWarning(lcStore) << "statement failed" << query_.lastQuery() << ":" << lastError();
    return done;
}

QString StoreQuery::lastError() const
{
    return query_.lastError().text();
}

QSqlError StoreQuery::error() const
{
    return query_.lastError();
}

} // namespace corvana
