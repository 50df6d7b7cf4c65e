#include "ServerSession.h"

#include "EDatabaseError.h"
#include "ServerSql.h"

QString serverRowIdColumn(const TableFormat& format)
{
    const int ai = format.autoIncIndex();
    return ai >= 0 ? quoteIdent(format.fields[ai].name) : QString::fromLatin1(kServerRowId);
}

QString serverDataType(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: return QStringLiteral("text");
    case FieldType::Integer:
    case FieldType::AutoInc: return QStringLiteral("bigint");
    case FieldType::Float: return QStringLiteral("double precision");
    case FieldType::Currency: return QStringLiteral("numeric");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::DateTime: return QStringLiteral("timestamp without time zone");
    case FieldType::Boolean: return QStringLiteral("boolean");
    }
    return QStringLiteral("text");
}

ServerSession::ServerSession(const QString& name, const QList<TableFormat>& formats)
    : name_(name), conn_(name), formats_(formats)
{
    setUp();
}

void ServerSession::setUp()
{
    // Dates and times in the form the data file keeps them; other users' commits are told.
    conn_.execScript(QStringLiteral("SET DateStyle = 'ISO, YMD'; SET extra_float_digits = 3; LISTEN %1")
                         .arg(QLatin1String(kServerChannel)));
}

void ServerSession::reconnectIfLost()
{
    if (!conn_.lost() || !mayReconnect || !mayReconnect())
        return;
    conn_.reconnect();
    prepared_.clear();
    deferred_.clear();
    ++epoch_;
    setUp();
    if (reconnected)
        reconnected();  // what other users committed meanwhile was not told
}

QString ServerSession::displayName() const
{
    return QStringLiteral("the team database %1").arg(conn_.describe());
}

const QHash<QString, QString>& ServerSession::names()
{
    if (namedFormats_ != formats_.size()) {
        names_.clear();
        for (const TableFormat& f : formats_) {
            names_.insert(f.fileName.toLower(), f.fileName);
            for (const FieldDef& d : f.fields)
                names_.insert(d.name.toLower(), d.name);
        }
        namedFormats_ = formats_.size();
    }
    return names_;
}

const ServerSession::Prepared& ServerSession::prepare(const QString& sqliteSql)
{
    auto it = prepared_.find(sqliteSql);
    if (it != prepared_.end())
        return it->second;
    const ServerSql sql = serverSql(sqliteSql, names());
    Prepared p;
    p.name = "tarvane_s" + QByteArray::number(++nextName_);
    p.parameterNames = sql.parameterNames;
    conn_.prepare(p.name, sql.text, 0);
    const ServerResult d = conn_.describePrepared(p.name);
    for (int c = 0; c < d.columns(); ++c) {
        p.columns << d.columnName(c);
        p.types << d.type(c);
    }
    return prepared_.emplace(sqliteSql, std::move(p)).first->second;
}

void ServerSession::run(const QString& sql)
{
    // Only a transaction's beginning may come on a connection made again: a COMMIT there would
    // commit nothing and say it did.
    if (sql.startsWith(QLatin1String("BEGIN")))
        reconnectIfLost();
    QStringList all = takeDeferred();
    all << sql;
    conn_.execScript(all.join(QStringLiteral("; ")));
}

QStringList ServerSession::changedTables()
{
    QStringList tables;
    for (const ServerConnection::Notification& n : conn_.takeNotifications())
        if (!n.ours && !tables.contains(n.payload))
            tables << n.payload;
    return tables;
}

QString ServerSession::tableDifference(const TableFormat& format)
{
    const ServerResult r = conn_.exec(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                                                     "WHERE table_schema = current_schema() AND table_name = $1 "
                                                     "ORDER BY ordinal_position"),
                                      {format.fileName.toUtf8()});
    QStringList names, types, own;
    for (int i = 0; i < r.rows(); ++i) {
        const QString n = r.text(i, 0);
        if (n.startsWith(QLatin1String("tarvane_"))) {
            own << n;
            continue;
        }
        names << n;
        types << r.text(i, 1);
    }
    if (names.isEmpty())
        return QStringLiteral("no such table");
    for (const FieldDef& f : format.fields)
        if (!names.contains(f.name))
            return QStringLiteral("missing column %1").arg(f.name);
    for (int i = 0; i < names.size(); ++i) {
        const int fi = format.fieldIndex(names[i]);
        if (fi < 0)
            return QStringLiteral("column %1 is not in the table format").arg(names[i]);
        if (fi != i)
            return QStringLiteral("column %1 is %2 where the format has %3").arg(i + 1).arg(names[i], format.fields[i].name);
        if (types[i] != serverDataType(format.fields[i].type))
            return QStringLiteral("column %1 is of type %2 where the format has %3")
                .arg(names[i], types[i], serverDataType(format.fields[i].type));
    }
    for (const char* column : {kServerRowVersion, kServerChangedBy, kServerChangedAt})
        if (!own.contains(QLatin1String(column)))
            return QStringLiteral("missing column %1 (the table was not made by tarvane-cli server init)").arg(QLatin1String(column));
    return {};
}
