#include "libs/stagora/SqlStatement.h"

#include "libs/stagora/StagoraLog.h"

#include <QSqlError>

namespace corvana {

SqlStatement::SqlStatement(const QSqlDatabase& db, const QString& sql)
    : sql_(sql)
    , query_(db)
{
    query_.setForwardOnly(true);
    prepared_ = query_.prepare(sql);
    if (!prepared_)
        qCWarning(lcStagora) << "cannot prepare" << sql_ << ":" << query_.lastError().text();
}

bool SqlStatement::exec(std::initializer_list<QVariant> values)
{
    if (!prepared_)
        return false;
    int position = 0;
    for (const QVariant& value : values)
        query_.bindValue(position++, value);
    if (query_.exec())
        return true;
    qCWarning(lcStagora) << "statement failed" << sql_ << ":" << query_.lastError().text();
    return false;
}

QString SqlStatement::nativeErrorCode() const
{
    return query_.lastError().nativeErrorCode();
}

} // namespace corvana
