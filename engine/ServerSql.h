#pragma once
// The views' SQL as the PostgreSQL server reads it. The views write their statements
// once, in SQLite's words; on a team database each is rewritten before it is prepared:
// parameters (?, ?N, :name) become $N, and the bare names of tables and fields, which
// the server would fold to lower case, are quoted as the table formats spell them.
#include <QHash>
#include <QString>
#include <QStringList>

struct ServerSql {
    QString text;
    // The name of each parameter $1, $2, ... as SQLite names it (":ID"), empty when anonymous.
    QStringList parameterNames;
};

// `names` maps the lower-case spelling of every table and field name to its own spelling.
ServerSql serverSql(const QString& sqliteSql, const QHash<QString, QString>& names);
