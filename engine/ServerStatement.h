#pragma once
// A view's statement on the team database: prepared once on the connection, bound by
// SQLite's parameter numbers, and read as the data file's statements are read: each
// value in the form the data file keeps it (yes/no as 1 and 0, a time as
// yyyy-MM-ddTHH:mm:ss, money as a number).
#include "ServerConnection.h"
#include "ServerSession.h"

#include <QVariant>

class ServerStatement {
public:
    ServerStatement(ServerSession& session, const QString& sql);

    void reset();
    void bind(int index, const QVariant& v);
    int parameterCount() const { return static_cast<int>(prepared().parameterNames.size()); }
    QString parameterName(int index) const;
    bool step();
    int columnCount() const { return static_cast<int>(prepared().columns.size()); }
    QString columnName(int col) const { return prepared().columns.value(col); }
    bool isNull(int col) const;
    qint64 int64(int col) const;
    double real(int col) const;
    QString text(int col) const;
    QVariant value(int col) const;
    // The value's text as the server sent it (for texts: their UTF-8).
    const char* bytes(int col, int& size) const;
    qint64 changes() const { return result_.affected(); }

private:
    // Prepared again on a connection made again.
    const ServerSession::Prepared& prepared() const;

    ServerSession& session_;
    QString sql_;
    mutable const ServerSession::Prepared* prepared_;
    mutable int epoch_;
    QList<ServerParam> params_;
    ServerResult result_;
    bool ran_ = false;
    int row_ = -1;
};
