#pragma once
// A connection to a PostgreSQL server database, named the PostgreSQL way: a
// postgresql:// URI, or the name of a service of pg_service.conf. Passwords come
// from ~/.pgpass or the environment, never from the program. Every statement is
// parameterised; what the server refuses is thrown as EDatabaseError with the
// server's own reason.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct pg_conn;
struct pg_result;

// The rows a statement returned, as the server's text.
class ServerResult {
public:
    explicit ServerResult(pg_result* r = nullptr) : r_(r) {}
    ~ServerResult();
    ServerResult(ServerResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    ServerResult& operator=(ServerResult&& o) noexcept;
    ServerResult(const ServerResult&) = delete;
    ServerResult& operator=(const ServerResult&) = delete;

    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    QString text(int row, int column) const;
    const char* bytes(int row, int column) const;  // the server's text, NUL-terminated
    int length(int row, int column) const;
    unsigned type(int column) const;  // the column's type (a pg_type oid)
    QString columnName(int column) const;
    qint64 affected() const;          // rows an INSERT, UPDATE or DELETE touched

private:
    pg_result* r_;
};

using ServerParam = std::optional<QByteArray>;  // empty: SQL null

class ServerConnection {
public:
    // Connects; throws EDatabaseError "Cannot connect to the server database NAME: reason".
    explicit ServerConnection(const QString& name);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // The connection string libpq is given for a name: a URI as it is, else "service=NAME".
    static QString connectionString(const QString& name);

    ServerResult exec(const QString& sql, const QList<ServerParam>& params = {});
    // Statements without parameters, run one after the other (schema scripts).
    void execScript(const QString& sql);
    // A statement prepared once on this connection, run as often as needed.
    void prepare(const QByteArray& name, const QString& sql, int parameters);
    ServerResult execPrepared(const QByteArray& name, const QList<ServerParam>& params);
    // The statements `before` (without parameters), then the prepared one, in one round trip
    // (libpq's pipeline); the first that fails is thrown and the later ones do not run.
    ServerResult execPreparedAfter(const QStringList& before, const QByteArray& name, const QList<ServerParam>& params);

    // The columns and parameters of a prepared statement, before it runs.
    ServerResult describePrepared(const QByteArray& name);

    // "database on host:port as user".
    QString describe() const;
    QString user() const;
    int backendPid() const;
    // The connection was lost (the server stopped, the network dropped).
    bool lost() const;
    // Connects again as at first; throws EDatabaseError when the server is still out of reach.
    void reconnect();
    // Outside a transaction (nothing begun, nothing left open).
    bool idle() const;
    bool inFailedTransaction() const;

    struct Notification {
        QString channel, payload;
        bool ours;  // sent by this connection's own commits
    };
    // The notifications that arrived since the last look; reads what the socket holds, never waits.
    QList<Notification> takeNotifications();

private:
    // An empty `what`: the reason alone, in the user's words (a view's statement).
    ServerResult check(pg_result* r, const QString& what);
    pg_conn* conn_ = nullptr;
};

// The server's text of a statement that failed: its primary message.
QString serverReason(pg_result* r);

// The server's refusal as its user is told it: what the refusal means for them, then
// the server's own reason. `sqlState` is the refusal's five-character code.
QString refusalInUsersWords(const QString& sqlState, const QString& reason, const QString& user);

// The text every lost connection is told with; the reason follows it.
inline constexpr const char* kConnectionLost = "The connection to the server database was lost";
