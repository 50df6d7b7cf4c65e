#include "ServerConnection.h"

#include "EDatabaseError.h"

#include <libpq-fe.h>
#include <vector>

ServerResult::~ServerResult()
{
    if (r_)
        PQclear(r_);
}

ServerResult& ServerResult::operator=(ServerResult&& o) noexcept
{
    if (this != &o) {
        if (r_)
            PQclear(r_);
        r_ = o.r_;
        o.r_ = nullptr;
    }
    return *this;
}

int ServerResult::rows() const
{
    return r_ ? PQntuples(r_) : 0;
}

int ServerResult::columns() const
{
    return r_ ? PQnfields(r_) : 0;
}

bool ServerResult::isNull(int row, int column) const
{
    return PQgetisnull(r_, row, column) != 0;
}

QString ServerResult::text(int row, int column) const
{
    return QString::fromUtf8(PQgetvalue(r_, row, column), PQgetlength(r_, row, column));
}

const char* ServerResult::bytes(int row, int column) const
{
    return PQgetvalue(r_, row, column);
}

int ServerResult::length(int row, int column) const
{
    return PQgetlength(r_, row, column);
}

unsigned ServerResult::type(int column) const
{
    return PQftype(r_, column);
}

QString ServerResult::columnName(int column) const
{
    return QString::fromUtf8(PQfname(r_, column));
}

qint64 ServerResult::affected() const
{
    return r_ ? QByteArray(PQcmdTuples(r_)).toLongLong() : 0;
}

QString refusalInUsersWords(const QString& sqlState, const QString& reason, const QString& user)
{
    if (sqlState == QLatin1String("42501"))
        return QStringLiteral("the team database lets %1 read this but not change it; nothing was changed (the server says: %2)")
            .arg(user, reason);
    if (sqlState == QLatin1String("23505"))
        return QStringLiteral("a record with the same key is already on the team database; nothing was changed (the server "
                              "says: %1)")
            .arg(reason);
    if (sqlState == QLatin1String("40001") || sqlState == QLatin1String("40P01"))
        return QStringLiteral("another user was changing the same records at the same moment; nothing of this was written, "
                              "try again (the server says: %1)")
            .arg(reason);
    if (sqlState == QLatin1String("25006"))
        return QStringLiteral("the team database is open for reading only; nothing was changed (the server says: %1)").arg(reason);
    return reason;
}

QString serverReason(pg_result* r)
{
    if (!r)
        return QStringLiteral("no answer from the server");
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    if (primary)
        return QString::fromUtf8(primary);
    return QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
}

QString ServerConnection::connectionString(const QString& name)
{
    if (name.startsWith(QLatin1String("postgresql://")) || name.startsWith(QLatin1String("postgres://")))
        return name;
    // A service name of pg_service.conf; quoted as libpq's key=value strings quote.
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("service='%1'").arg(quoted);
}

ServerConnection::ServerConnection(const QString& name)
{
    conn_ = PQconnectdb(connectionString(name).toUtf8().constData());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString reason = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("out of memory");
        if (conn_)
            PQfinish(conn_);
        conn_ = nullptr;
        throw EDatabaseError(QStringLiteral("Cannot connect to the server database %1: %2").arg(name, reason));
    }
    PQsetClientEncoding(conn_, "UTF8");
    // Notices (a table already there, ...) are the program's to tell, not libpq's to print.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

ServerConnection::~ServerConnection()
{
    if (conn_)
        PQfinish(conn_);
}

ServerResult ServerConnection::check(pg_result* r, const QString& what)
{
    const ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK)
        return ServerResult(r);
    const QString reason = r ? serverReason(r) : QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    // A refusal of the server carries its SQLSTATE; an error without one is libpq's own: the connection.
    const bool fromServer = r && PQresultErrorField(r, PG_DIAG_SQLSTATE) != nullptr;
    const QString sqlState = fromServer ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    if (r)
        PQclear(r);
    if (PQstatus(conn_) != CONNECTION_OK || !fromServer)
        throw EDatabaseError(QStringLiteral("%1: %2").arg(QLatin1String(kConnectionLost), reason));
    if (what.isEmpty())
        throw EDatabaseError(refusalInUsersWords(sqlState, reason, user()));
    throw EDatabaseError(QStringLiteral("The server refused %1: %2").arg(what, reason));
}

namespace {

struct Params {
    explicit Params(const QList<ServerParam>& params)
    {
        for (const ServerParam& p : params) {
            values.push_back(p ? p->constData() : nullptr);
            lengths.push_back(p ? static_cast<int>(p->size()) : 0);
        }
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
};

QString statementName(const QString& sql)
{
    return QStringLiteral("\"%1\"").arg(sql.simplified().left(60));
}

}  // namespace

ServerResult ServerConnection::exec(const QString& sql, const QList<ServerParam>& params)
{
    const Params p(params);
    return check(PQexecParams(conn_, sql.toUtf8().constData(), static_cast<int>(params.size()), nullptr,
                              p.values.data(), p.lengths.data(), nullptr, 0),
                 statementName(sql));
}

void ServerConnection::execScript(const QString& sql)
{
    check(PQexec(conn_, sql.toUtf8().constData()), statementName(sql));
}

void ServerConnection::prepare(const QByteArray& name, const QString& sql, int parameters)
{
    check(PQprepare(conn_, name.constData(), sql.toUtf8().constData(), parameters, nullptr), statementName(sql));
}

ServerResult ServerConnection::execPrepared(const QByteArray& name, const QList<ServerParam>& params)
{
    const Params p(params);
    // The engine's own statements are named tarvane_s<n>: their refusals are the user's to read.
    const bool views = name.startsWith("tarvane_s");
    return check(PQexecPrepared(conn_, name.constData(), static_cast<int>(params.size()), p.values.data(),
                                p.lengths.data(), nullptr, 0),
                 views ? QString() : QString::fromLatin1(name));
}

ServerResult ServerConnection::execPreparedAfter(const QStringList& before, const QByteArray& name,
                                                 const QList<ServerParam>& params)
{
    if (before.isEmpty())
        return execPrepared(name, params);
    const Params p(params);
    const QString what = name.startsWith("tarvane_s") ? QString() : QString::fromLatin1(name);
    bool sent = PQenterPipelineMode(conn_) == 1;
    for (const QString& sql : before)
        sent = sent && PQsendQueryParams(conn_, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    sent = sent && PQsendQueryPrepared(conn_, name.constData(), static_cast<int>(params.size()), p.values.data(),
                                       p.lengths.data(), nullptr, 0) == 1;
    sent = sent && PQpipelineSync(conn_) == 1;
    if (!sent) {
        PQexitPipelineMode(conn_);
        return check(nullptr, what);  // the connection's own reason
    }
    // Each command's result, then the end of the pipeline; the first failure is kept to be told.
    pg_result* failed = nullptr;
    pg_result* last = nullptr;
    bool lost = false;
    for (qsizetype i = 0; i <= before.size(); ++i) {
        pg_result* r = PQgetResult(conn_);
        if (!r) {
            lost = true;
            break;
        }
        while (pg_result* extra = PQgetResult(conn_))
            PQclear(extra);
        const ExecStatusType s = PQresultStatus(r);
        if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) {
            if (i == before.size())
                last = r;
            else
                PQclear(r);
        } else if (s == PGRES_PIPELINE_ABORTED || failed) {
            PQclear(r);
        } else {
            failed = r;
        }
    }
    if (!lost)
        if (pg_result* sync = PQgetResult(conn_))
            PQclear(sync);
    PQexitPipelineMode(conn_);
    if (failed || lost) {
        if (last)
            PQclear(last);
        return check(failed, what);
    }
    return ServerResult(last);
}

ServerResult ServerConnection::describePrepared(const QByteArray& name)
{
    return check(PQdescribePrepared(conn_, name.constData()), QString::fromLatin1(name));
}

bool ServerConnection::lost() const
{
    return !conn_ || PQstatus(conn_) != CONNECTION_OK;
}

void ServerConnection::reconnect()
{
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        throw EDatabaseError(QStringLiteral("%1: %2").arg(QLatin1String(kConnectionLost),
                                                          QString::fromUtf8(PQerrorMessage(conn_)).trimmed()));
    PQsetClientEncoding(conn_, "UTF8");
}

int ServerConnection::backendPid() const
{
    return PQbackendPID(conn_);
}

bool ServerConnection::idle() const
{
    return PQtransactionStatus(conn_) == PQTRANS_IDLE;
}

bool ServerConnection::inFailedTransaction() const
{
    return PQtransactionStatus(conn_) == PQTRANS_INERROR;
}

QList<ServerConnection::Notification> ServerConnection::takeNotifications()
{
    QList<Notification> out;
    if (!conn_ || !PQconsumeInput(conn_))
        return out;
    const int self = PQbackendPID(conn_);
    while (PGnotify* n = PQnotifies(conn_)) {
        out.append({QString::fromUtf8(n->relname), QString::fromUtf8(n->extra), n->be_pid == self});
        PQfreemem(n);
    }
    return out;
}

QString ServerConnection::user() const
{
    return QString::fromUtf8(PQuser(conn_));
}

QString ServerConnection::describe() const
{
    const QString host = QString::fromUtf8(PQhost(conn_));
    return QStringLiteral("%1 on %2:%3 as %4")
        .arg(QString::fromUtf8(PQdb(conn_)), host.isEmpty() ? QStringLiteral("local socket") : host,
             QString::fromUtf8(PQport(conn_)), user());
}
