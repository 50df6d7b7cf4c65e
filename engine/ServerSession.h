#pragma once
// The team database behind a Database: one connection to the PostgreSQL server, the
// views' statements prepared once on it, and the other users' commits it is told of.
#include "ServerConnection.h"
#include "TableFormat.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <map>
#include <utility>

// The server's key of a table that has no auto-increment key of its own (its rows' order).
inline constexpr const char* kServerRowId = "tarvane_rowid";
// Each row's version, raised by the server with every change of the row; with who changed it and when.
inline constexpr const char* kServerRowVersion = "tarvane_row_version";
inline constexpr const char* kServerChangedBy = "tarvane_changed_by";
inline constexpr const char* kServerChangedAt = "tarvane_changed_at";
// The rows deleted, by table and key, with who deleted them and when.
inline constexpr const char* kServerDeletedTable = "tarvane_deleted";
// The channel each table's trigger tells its changes on (the payload: the table's name).
inline constexpr const char* kServerChannel = "tarvane_change";

// The column the views find a row by: the auto-increment key, else the server's own.
QString serverRowIdColumn(const TableFormat& format);
// The type information_schema gives a column of the field type.
QString serverDataType(FieldType type);

class ServerSession {
public:
    // Connects and listens for other users' commits; throws EDatabaseError.
    ServerSession(const QString& name, const QList<TableFormat>& formats);

    ServerConnection& connection() { return conn_; }
    const QString& name() const { return name_; }
    // "the team database tarvane on 127.0.0.1:5432 as alice"
    QString displayName() const;
    QString user() const { return conn_.user(); }

    struct Prepared {
        QByteArray name;
        QStringList parameterNames;
        QStringList columns;
        QVector<unsigned> types;
    };
    // The statement prepared on the connection for the views' SQL text; kept for the connection's life.
    const Prepared& prepare(const QString& sqliteSql);

    // Statements without parameters that run just before the next one (a write's savepoint,
    // the release of the last): sent with it, in one round trip.
    void defer(const QString& sql) { deferred_ << sql; }
    QStringList takeDeferred() { return std::exchange(deferred_, {}); }
    // Runs statements without parameters, after those deferred. A BEGIN reconnects a lost connection.
    void run(const QString& sql);

    // A lost connection is made again before the next statement, when `mayReconnect` says
    // nothing is under way on it (no transaction, no snapshot: the server undid what was).
    // Statements are then prepared again; the views read again (`reconnected`).
    std::function<bool()> mayReconnect;
    std::function<void()> reconnected;
    void reconnectIfLost();
    int epoch() const { return epoch_; }

    // The tables other users' commits changed since the last look.
    QStringList changedTables();

    // What differs between the server's table and the format; empty when they agree.
    QString tableDifference(const TableFormat& format);

private:
    const QHash<QString, QString>& names();

    QString name_;
    ServerConnection conn_;
    const QList<TableFormat>& formats_;
    QHash<QString, QString> names_;
    qsizetype namedFormats_ = -1;
    std::map<QString, Prepared> prepared_;
    QStringList deferred_;
    int epoch_ = 0;
    void setUp();
    int nextName_ = 0;
};
